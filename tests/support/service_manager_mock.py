'''A service manager for the tests of service control and the service picker.

Serves org.freedesktop.systemd1 on the bus it is started on. Services join with the mock method
AddService(name, description, active state, sub-state, freezer state, behaviour), where the
behaviour says how a start or stop goes:
  now       the unit is running (stopped) at once
  hang      the unit stays activating (deactivating) with its job pending
  progress  the unit steps through sub-states with its job pending, then runs (stops)
  fail      a start leaves the unit failed
  refuse    the request is refused with an access error
Unit files that are not loaded join with AddUnitFile(name, path).
'''

import dbus
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.systemd1'
MAIN_OBJ = '/org/freedesktop/systemd1'
MAIN_IFACE = 'org.freedesktop.systemd1.Manager'
SYSTEM_BUS = True

UNIT_IFACE = 'org.freedesktop.systemd1.Unit'
NO_SUCH_UNIT = 'org.freedesktop.systemd1.NoSuchUnit'
STEP_MS = 700
PROGRESS = ['condition', 'start-pre', 'start', 'start-post']


def load(mock, _parameters):
    mock.units = {}
    mock.unit_files = {}
    mock.next_job = 1
    mock.AddProperties(MAIN_IFACE, {'Version': 'v252'})


def unit_path(name):
    return MAIN_OBJ + '/unit/' + ''.join(c if c.isalnum() else f'_{ord(c):02x}' for c in name)


def job(ident):
    path = f'{MAIN_OBJ}/job/{ident}' if ident else '/'
    return dbus.Struct((dbus.UInt32(ident), dbus.ObjectPath(path)), signature='uo')


def no_error():
    return dbus.Struct(('', ''), signature='ss')


def set_state(unit, active, sub, job_id=0):
    unit.props[UNIT_IFACE].update({'ActiveState': active, 'SubState': sub, 'Job': job(job_id)})


def unit_of(mock, name):
    name = str(name)
    if name not in mock.units:
        raise dbus.exceptions.DBusException(f'Unit {name} not found.', name=NO_SUCH_UNIT)
    path, behaviour = mock.units[name]
    if behaviour == 'refuse':
        raise dbus.exceptions.DBusException('Access denied',
                                            name='org.freedesktop.DBus.Error.AccessDenied')
    return mockobject.objects[path], behaviour


def change(mock, name, start):
    unit, behaviour = unit_of(mock, name)
    ident = mock.next_job
    mock.next_job += 1
    pending = 'activating' if start else 'deactivating'
    done = ('active', 'running') if start else ('inactive', 'dead')
    if behaviour == 'hang':
        set_state(unit, pending, 'start' if start else 'stop', ident)
    elif behaviour == 'fail' and start:
        set_state(unit, 'failed', 'failed')
    elif behaviour == 'progress':
        steps = list(PROGRESS)

        def advance():
            if steps:
                set_state(unit, pending, steps.pop(0), ident)
                return True
            set_state(unit, *done)
            return False
        advance()
        GLib.timeout_add(STEP_MS, advance)
    else:
        set_state(unit, *done)
    return dbus.ObjectPath(f'{MAIN_OBJ}/job/{ident}')


@dbus.service.method(MOCK_IFACE, in_signature='ssssss')
def AddService(self, name, description, active, sub, freezer, behaviour):
    path = unit_path(name)
    self.AddObject(path, UNIT_IFACE, {
        'Id': name, 'Description': description, 'LoadState': 'loaded',
        'ActiveState': active, 'SubState': sub, 'FreezerState': freezer,
        'Job': job(0), 'LoadError': no_error(),
    }, [])
    self.units[str(name)] = (path, str(behaviour))


@dbus.service.method(MOCK_IFACE, in_signature='ss')
def AddUnitFile(self, name, path):
    self.unit_files[str(name)] = str(path)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StartUnit(self, name, _mode):
    return change(self, name, True)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StopUnit(self, name, _mode):
    return change(self, name, False)


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='o')
def LoadUnit(self, name):
    name = str(name)
    if name in self.units:
        return self.units[name][0]
    path = unit_path(name)
    if path not in mockobject.objects:
        self.AddObject(path, UNIT_IFACE, {
            'Id': name, 'Description': name, 'LoadState': 'not-found',
            'ActiveState': 'inactive', 'SubState': 'dead', 'FreezerState': 'running',
            'Job': job(0),
            'LoadError': dbus.Struct((NO_SUCH_UNIT, f'Unit {name} not found.'), signature='ss'),
        }, [])
    return path


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='a(ssssssouso)')
def ListUnits(self):
    rows = []
    for name, (path, _behaviour) in self.units.items():
        props = mockobject.objects[path].props[UNIT_IFACE]
        rows.append((name, props['Description'], 'loaded', props['ActiveState'],
                     props['SubState'], '', dbus.ObjectPath(path), dbus.UInt32(0), '',
                     dbus.ObjectPath('/')))
    return rows


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='a(ss)')
def ListUnitFiles(self):
    return [(path, 'disabled') for path in self.unit_files.values()]
