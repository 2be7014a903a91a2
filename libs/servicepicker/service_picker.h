#pragma once

// The service picker: a dialog that lists the machine's services and lets the user choose one,
// and the description of a service. Texts cross this boundary as UTF-8 in the caller's buffers;
// a buffer's size counts its terminating zero, and texts are cut to fit.

#include <cstddef>

class QWidget;

extern "C" {

// Shows the modal list of services over owner, with the entry whose name, or else whose display
// name, matches the buffers' texts selected. Returns 1 when the user confirmed a service: the
// buffers then hold its name and display name. Returns 2 on cancel, and after an error box when
// the services cannot be listed: both buffers are then empty.
int Tarnis_ServiceDialog(QWidget* owner, char* name, std::size_t nameSize, char* displayName,
                         std::size_t displayNameSize);

// Writes the description of the service into buffer: 0, or -1 (with the buffer empty) when the
// service manager cannot tell it.
int Tarnis_GetServiceDescription(const char* name, char* buffer, std::size_t size);

// The library's version ("1.0.0"): 0, or -1 when the buffer is too small for it.
int Tarnis2000_GetVersion(char* buffer, std::size_t size);
// The name its texts are translated under ("TARNIS2000DLL"): 0, or -1 when the buffer is too
// small.
int Tarnis2000_GetLtsModuleName(char* buffer, std::size_t size);
// The language of the library's texts: 44 English; any other code German.
void Tarnis2000_SetLtsLanguageCode(int languageCode);
}
