/*
 * Provides the base of the object property dialogs. Inside a scroll area, the constructor
 * assembles the general group chosen by the control bits, an empty body layout for the concrete
 * dialog, and the variables group. It then adds OK and Cancel and loads the object's common
 * values. While the dialog lives, a focus watch remembers the last text field, so the variables'
 * insert buttons can type a {name} reference into it unless a concrete dialog fixed the target. On
 * OK, validate and the name check run first; only when both pass do apply and applyCommon write
 * the values and mark the object modified.
 */
#include "dialogs/object_dialog.h"

#include "core/catalogue.h"
#include "core/global_variables.h"
#include "core/kind_table.h"
#include "core/object.h"
#include "core/result_variables.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "dialogs/dialog_widgets.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

namespace ravelin {

namespace {

// Labels of the common part.
constexpr int kNameLabel = 20000;
constexpr int kActiveLabel = 20001;
constexpr int kClearVarsLabel = 20002;
constexpr int kCreateVarsLabel = 20003;
constexpr int kQualifierLabel = 20004;
constexpr int kProtocolFileLabel = 20005;
constexpr int kVariablesGroup = 20006;
constexpr int kVisibleLabel = 20007;
constexpr int kSysLabel = 20008;
constexpr int kEnvLabel = 20009;
constexpr int kParLabel = 20010;
constexpr int kInsertButton = 20011;
constexpr int kProtocolFileTitle = 20012;
constexpr int kGeneralGroup = 20013;

// Keeps the store's own order; only the environment list is sorted afterwards.
std::vector<std::string> namesOf(const VARLIST& store) {
    std::vector<std::string> names;
    for (const VARIABLE& variable : store.variables()) {
        names.push_back(variable.name());
    }
    return names;
}

// The environment comes in no useful order; people look a name up alphabetically, "PATH" beside
// "path".
std::vector<std::string> alphabetical(std::vector<std::string> names) {
    const auto folded = [](const std::string& name) {
        std::string lower = name;
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        std::ranges::transform(lower, lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower;
    };
    // Compares case-folded copies and breaks ties by the exact bytes. "PATH" and "path" fold
    // alike, and "PATH" comes first because upper-case letters sort lower in ASCII.
    std::ranges::sort(names, [&folded](const std::string& a, const std::string& b) {
        const std::string foldedA = folded(a);
        const std::string foldedB = folded(b);
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
    return names;
}

std::vector<std::string> visibleNames(const OBJECT& object) {
    std::vector<std::string> names;
    for (const DeclaredVariable& variable : visibleVariables(object)) {
        names.push_back(variable.name);
    }
    return names;
}

const char* flag(const QCheckBox* box) {
    return box->isChecked() ? "1" : "0";
}

// The editable part of a selection box takes plain names, not references.
bool isTextField(const QWidget* widget) {
    // Only line edits and plain text edits qualify; other inputs, such as check boxes, never
    // become insert targets.
    return (qobject_cast<const QLineEdit*>(widget) != nullptr &&
            qobject_cast<const QComboBox*>(widget->parentWidget()) == nullptr) ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

// The settings of a dialog, as large as they need up to what fits a small screen (1280 x 720
// logical pixels, also a large one at twice the scale) with the buttons below; beyond that they
// scroll, and the buttons stay in view.
class FittingScrollArea : public QScrollArea {
public:
    FittingScrollArea() {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus); // Tab walks the settings, not the area around them
    }

    QSize sizeHint() const override {
        constexpr QSize kMost(1200, 600);
        const QSize content = widget() != nullptr ? widget()->sizeHint() : QSize();
        // Room for the bar is kept also when the content fits the most: on a short screen the
        // dialog is opened lower than its hint, and without it the bar would push the content
        // sideways.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Content of 500 x 300 with a 17-pixel bar asks for 517 x 300. Content of 1500 x 900 is
        // capped at 1200 x 600 and scrolls.
        return QSize(std::min(content.width() + bar, kMost.width()),
                     std::min(content.height(), kMost.height()));
    }
};

} // namespace

ObjectDialog::ObjectDialog(QWidget* parent, OBJECT& object, const DialogContext& context,
                           unsigned controls, int titleId, std::string_view titleFallback)
    : QDialog(parent), m_object(object), m_context(context) {
    // A nonzero titleId takes the place of the kind's name from the resource strings.
    setWindowTitle(titleId != 0
                       ? text(titleId, titleFallback)
                       : toQString(kindName(object.kind(), context.catalogue.resourceStrings())));
    auto* outer = new QVBoxLayout(this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    buildCommonSettings(controls, layout);
    m_body = new QVBoxLayout;
    // Stretch 1 gives any extra height to the concrete dialog's body, not to the general or
    // variables groups.
    layout->addLayout(m_body, 1);
    buildVariables(controls, layout);
    auto* area = new FittingScrollArea;
    area->setWidget(content);
    outer->addWidget(area, 1);
    m_settingsArea = area;
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK is greyed for a read-only job, and accept checks readOnly again as well.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!object.job().readOnly());
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ObjectDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ObjectDialog::reject);
    outer->addWidget(m_buttons);
    // The connection is kept so the destructor can cut it before the child widgets are destroyed.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { rememberTextField(now); });
    // Runs last, once every common widget that the control bits asked for exists.
    loadCommon();
}

// The focus moves while the widgets are torn down; by then this is no longer an ObjectDialog.
ObjectDialog::~ObjectDialog() {
    disconnect(m_focusWatch);
}

void ObjectDialog::buildCommonSettings(unsigned controls, QVBoxLayout* layout) {
    // No general group is built when none of its bits is set.
    if ((controls & (kCommonName | kCommonQualifier | kCommonProtocolFile | kCommonActive |
                     kCommonClearVars | kCommonCreateVars)) == 0) {
        return;
    }
    auto* group = new QGroupBox(text(kGeneralGroup, "Allgemein"));
    m_commonGroup = group;
    auto* form = new QFormLayout(group);
    if ((controls & kCommonName) != 0) {
        m_name = new QLineEdit;
        // Name and qualifier take at most 199 characters.
        m_name->setMaxLength(199);
        form->addRow(text(kNameLabel, "Name:"), m_name);
    }
    if ((controls & kCommonQualifier) != 0) {
        m_qualifier = new QLineEdit;
        m_qualifier->setMaxLength(199);
        form->addRow(text(kQualifierLabel, "Qualifizierer:"), m_qualifier);
    }
    if ((controls & kCommonProtocolFile) != 0) {
        m_protocolFile = new QLineEdit;
        form->addRow(text(kProtocolFileLabel, "Protokolldatei:"),
                     pathRow(m_protocolFile, m_context, "ProtocolFile", ChooserKind::SaveFile,
                             kProtocolFileTitle, "Protokolldatei w\xe4hlen", 0, "LastUsed"));
    }
    auto* flags = new QHBoxLayout;
    if ((controls & kCommonActive) != 0) {
        m_active = new QCheckBox(text(kActiveLabel, "Aktiv"));
        flags->addWidget(m_active);
    }
    if ((controls & kCommonCreateVars) != 0) {
        m_createVars = new QCheckBox(text(kCreateVarsLabel, "Ergebnisvariablen erzeugen"));
        flags->addWidget(m_createVars);
    }
    if ((controls & kCommonClearVars) != 0) {
        m_clearVars = new QCheckBox(text(kClearVarsLabel, "Vorhandene Variablen l\xf6schen"));
        flags->addWidget(m_clearVars);
    }
    // The stretch keeps the check boxes packed at the left.
    flags->addStretch(1);
    form->addRow(flags);
    layout->addWidget(group);
}

void ObjectDialog::buildVariables(unsigned controls, QVBoxLayout* layout) {
    if ((controls & (kCommonVisibleVariables | kCommonGlobalVariables | kCommonParVariables)) ==
        0) {
        return;
    }
    auto* group = new QGroupBox(text(kVariablesGroup, "Variablen"));
    m_variablesGroup = group;
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // kCommonNoInsert keeps the name lists but drops their insert buttons.
    const bool insert = (controls & kCommonNoInsert) == 0;
    if ((controls & kCommonVisibleVariables) != 0) {
        m_visible = addVariableRow(grid, row++, kVisibleLabel,
                                   "Vorige Objekte:", visibleNames(m_object), insert);
    }
    if ((controls & kCommonGlobalVariables) != 0) {
        // The global bit adds two rows, system and then environment. With all three bits, rows 0
        // to 3 hold visible, system, environment and parameters.
        m_sys = addVariableRow(grid, row++, kSysLabel,
                               "Systemvariablen:", namesOf(m_context.globals.sys()), insert);
        m_env = addVariableRow(grid, row++, kEnvLabel, "Umgebungsvariablen:",
                               alphabetical(namesOf(m_context.globals.env())), insert);
    }
    if ((controls & kCommonParVariables) != 0) {
        m_par = addVariableRow(grid, row++, kParLabel,
                               "Parameter:", namesOf(m_context.globals.par()), insert);
    }
    layout->addWidget(group);
}

QComboBox* ObjectDialog::addVariableRow(QGridLayout* grid, int row, int labelId,
                                        std::string_view fallback,
                                        const std::vector<std::string>& names, bool withInsert) {
    auto* box = new QComboBox;
    box->addItem(QString()); // the blank choice inserts nothing
    for (const std::string& name : names) {
        box->addItem(toQString(name));
    }
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box's width follows 24 characters rather than its longest name.
    box->setMinimumContentsLength(24);
    auto* label = new QLabel(text(labelId, fallback));
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    if (!withInsert) {
        return box;
    }
    auto* insert = new QPushButton(text(kInsertButton, "Einf\xfcgen"));
    // Clicking the button must not steal the caret from the text field it writes into.
    insert->setFocusPolicy(Qt::NoFocus);
    connect(insert, &QPushButton::clicked, this,
            [this, box] { insertReference(box->currentText()); });
    grid->addWidget(insert, row, 2);
    return box;
}

void ObjectDialog::loadCommon() {
    if (m_name) {
        m_name->setText(toQString(m_object.name()));
    }
    if (m_qualifier) {
        m_qualifier->setText(toQString(m_object.qualifier()));
    }
    if (m_protocolFile) {
        m_protocolFile->setText(toQString(m_object.protocolFile()));
    }
    if (m_active) {
        m_active->setChecked(m_object.active());
    }
    if (m_clearVars) {
        m_clearVars->setChecked(m_object.clearVars());
    }
    if (m_createVars) {
        m_createVars->setChecked(m_object.createVars());
    }
}

void ObjectDialog::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // The concrete dialog added its settings after the area was made, and until their
        // layout has run they ask for less room than they need: the showing would size the
        // dialog by that and cut them.
        m_settingsArea->widget()->layout()->activate();
        m_settingsArea->updateGeometry();
        layout()->invalidate();
    }
    QDialog::setVisible(visible);
}

void ObjectDialog::showEvent(QShowEvent* event) {
    // Only once: by the first show the concrete dialog has added all its widgets, and later shows
    // keep the order made then.
    if (!m_tabOrderArranged) {
        m_tabOrderArranged = true;
        arrangeTabOrder();
    }
    QDialog::showEvent(event);
}

void ObjectDialog::arrangeTabOrder() {
    const auto inside = [](const QWidget* section, const QWidget* widget) {
        return section != nullptr && section->isAncestorOf(widget);
    };
    // The parts of a compound widget (a spin box's or an editable box's line edit) travel
    // with it.
    const auto innerPart = [this](const QWidget* widget) {
        // Climbs up to the dialog, not including it. The scroll area lies on that path too, so its
        // NoFocus policy is what keeps the settings from all counting as its parts.
        for (const QWidget* up = widget->parentWidget(); up != nullptr && up != this;
             up = up->parentWidget()) {
            if ((up->focusPolicy() & Qt::TabFocus) != 0) {
                return true;
            }
        }
        return false;
    };
    std::vector<QWidget*> sections[4];
    for (QWidget* widget = nextInFocusChain(); widget != this;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) == 0 || !isAncestorOf(widget) ||
            innerPart(widget)) {
            continue;
        }
        // The sections follow the screen from top to bottom: general group, concrete body
        // (anything in no other section), variables, buttons. Within a section, the existing
        // focus-chain order is kept.
        const int section = inside(m_commonGroup, widget)      ? 0
                            : inside(m_variablesGroup, widget) ? 2
                            : inside(m_buttons, widget)        ? 3
                                                               : 1;
        sections[section].push_back(widget);
    }
    // Chaining consecutive widgets across sections makes Tab go from the last general field into
    // the first body field, and so on.
    QWidget* previous = nullptr;
    for (const auto& section : sections) {
        for (QWidget* widget : section) {
            if (previous != nullptr) {
                setTabOrder(previous, widget);
            }
            previous = widget;
        }
    }
}

void ObjectDialog::setInsertTarget(QLineEdit* field) {
    m_target = field;
    // A non-null field fixes the target, so focus changes no longer move it. Passing null goes
    // back to following the focus.
    m_fixedTarget = field != nullptr;
}

void ObjectDialog::setInsertTarget(QPlainTextEdit* field) {
    m_target = field;
    m_fixedTarget = field != nullptr;
}

void ObjectDialog::rememberTextField(QWidget* now) {
    // Names and qualifiers are never expanded, so references make no sense there.
    if (!m_fixedTarget && now != nullptr && now != m_name && now != m_qualifier &&
        isTextField(now) && isAncestorOf(now)) {
        // Only text fields of this dialog count. Focus moving to a button or to another window
        // keeps the previous target.
        m_target = now;
    }
}

void ObjectDialog::insertReference(const QString& name) {
    // A blank name, or a target that is gone or was never set, inserts nothing.
    if (name.trimmed().isEmpty() || m_target.isNull()) {
        return;
    }
    // For the name PATH this gives {PATH}, which is inserted at the caret or over the target's
    // selection.
    const QString reference = QLatin1Char('{') + name + QLatin1Char('}');
    if (auto* line = qobject_cast<QLineEdit*>(m_target.data())) {
        line->insert(reference);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_target.data())) {
        plain->insertPlainText(reference);
    }
    // Focus goes back to the field so typing can continue after the reference.
    m_target->setFocus();
}

void ObjectDialog::accept() {
    // All checks run before anything is written, so a refusal leaves the object untouched and the
    // dialog open.
    if (m_object.job().readOnly() || !validate() || !nameAccepted()) {
        return;
    }
    apply();
    applyCommon();
    m_object.setModified();
    QDialog::accept();
}

bool ObjectDialog::nameAccepted() {
    if (m_name == nullptr) {
        return true;
    }
    const std::string name = fromQString(m_name->text());
    // The name passes when it is unchanged or when no other object of the job has it; findObject
    // is given this object to leave out.
    if (m_object.nameEquals(name) || m_object.job().findObject(name, &m_object) == nullptr) {
        return true;
    }
    return refuse("DoubleObjectName", m_name, {name});
}

void ObjectDialog::applyCommon() {
    if (m_name) {
        m_object.setName(fromQString(m_name->text()));
    }
    if (m_qualifier) {
        // The name goes through setName. The other common values go through SetProperty as text,
        // with flags as "1" or "0".
        m_object.SetProperty(OBJECT::kPropQualifier, fromQString(m_qualifier->text()));
    }
    if (m_protocolFile) {
        m_object.SetProperty(OBJECT::kPropProtocolFile, fromQString(m_protocolFile->text()));
    }
    if (m_active) {
        m_object.SetProperty(OBJECT::kPropActive, flag(m_active));
    }
    if (m_clearVars) {
        m_object.SetProperty(OBJECT::kPropClearVars, flag(m_clearVars));
    }
    if (m_createVars) {
        m_object.SetProperty(OBJECT::kPropCreateVars, flag(m_createVars));
    }
}

// Returns false so validate can end with return refuse(...). The focus moves to the given field
// after the box.
bool ObjectDialog::refuse(std::string_view key, QWidget* focus,
                          const std::vector<std::string>& params) {
    m_context.ui.errorBox(BoxKind::Error, key, params);
    if (focus != nullptr) {
        focus->setFocus();
    }
    return false;
}

QString ObjectDialog::text(int id, std::string_view fallback) const {
    return resourceText(m_context.catalogue, id, fallback);
}

QString ObjectDialog::infoText(std::string_view key) const {
    // Looks texts up by key in the catalogue's INFO section.
    return toQString(m_context.catalogue.text("INFO", key));
}

bool runObjectDialog(ObjectDialog& dialog) {
    // exec blocks until the dialog closes, and only an OK that passed accept counts as true.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ravelin
