#pragma once

// The frame every property dialog shares: the common settings of an object (name, Active,
// ClearVars, CreateVars, qualifier, protocol file) where the kind offers them, the variables a
// text may refer to with their insert buttons, and OK / Cancel.
//
// A concrete dialog derives from ObjectDialog, adds its own widgets to body() in its
// constructor and fills them from the object, and overrides validate() and apply(). Accepting
// runs validate(), then the name check, then apply() and the common part, and marks the job
// modified; a refusal keeps the dialog open. Cancel changes nothing. On a read-only job OK is
// disabled.

#include "dialogs/dialog_context.h"

#include <QDialog>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QShowEvent;
class QVBoxLayout;
class QWidget;

namespace ravelin {

class OBJECT;

// Which common controls a dialog shows; combine with |.
enum CommonControl : unsigned {
    kCommonName = 1u << 0,
    kCommonActive = 1u << 1,
    kCommonClearVars = 1u << 2,
    kCommonCreateVars = 1u << 3,
    kCommonQualifier = 1u << 4,
    kCommonProtocolFile = 1u << 5,
    kCommonVisibleVariables = 1u << 6, // the variables the preceding objects leave
    kCommonGlobalVariables = 1u << 7,  // the "Sys." and "Env." stores
    kCommonParVariables = 1u << 8,     // the "Par." store of the job's folder
    kCommonNoInsert = 1u << 9,         // the lists only inform: the dialog has no text to fill
    // What most actions show.
    kCommonAction = kCommonName | kCommonActive | kCommonClearVars | kCommonCreateVars |
                    kCommonQualifier | kCommonProtocolFile | kCommonVisibleVariables |
                    kCommonGlobalVariables | kCommonParVariables,
};

class ObjectDialog : public QDialog {
    Q_OBJECT

public:
    // object and context must outlive the dialog. The title is the resource string titleId when
    // given (German fallback titleFallback), else the kind's name in the current language.
    ObjectDialog(QWidget* parent, OBJECT& object, const DialogContext& context, unsigned controls,
                 int titleId = 0, std::string_view titleFallback = {});
    ~ObjectDialog() override;

    OBJECT& object() const { return m_object; }
    const DialogContext& context() const { return m_context; }

    // Validation, name check, apply() and the common part; stays open on a refusal.
    void accept() override;

    // The field the insert buttons write into. Without one they write into the text field that
    // last had the focus.
    void setInsertTarget(QLineEdit* field);
    void setInsertTarget(QPlainTextEdit* field);
    // Inserts "{name}" at the caret of the insert target and focuses it; a blank name or no
    // target inserts nothing.
    void insertReference(const QString& name);

    // The common widgets, null when the dialog does not show them (tests and screenshots use
    // these).
    QLineEdit* nameField() const { return m_name; }
    QCheckBox* activeBox() const { return m_active; }
    QCheckBox* clearVarsBox() const { return m_clearVars; }
    QCheckBox* createVarsBox() const { return m_createVars; }
    QLineEdit* qualifierField() const { return m_qualifier; }
    QLineEdit* protocolFileField() const { return m_protocolFile; }
    QComboBox* visibleVariablesBox() const { return m_visible; }
    QComboBox* sysVariablesBox() const { return m_sys; }
    QComboBox* envVariablesBox() const { return m_env; }
    QComboBox* parVariablesBox() const { return m_par; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void setVisible(bool visible) override;

protected:
    // Arranges the tab order on the first showing (see arrangeTabOrder).
    void showEvent(QShowEvent* event) override;

    // The place of the concrete dialog's widgets, between the common settings and the variables.
    QVBoxLayout* body() const { return m_body; }

    // Checks the concrete settings; on a fault calls refuse() and returns false.
    virtual bool validate() { return true; }
    // Hands the concrete settings to the object; called only after every check passed.
    virtual void apply() {}

    // Shows the error box of key (section "MESSAGES") and puts the focus on focus (may be
    // null). Always returns false, so that validate() can `return refuse(...)`.
    bool refuse(std::string_view key, QWidget* focus, const std::vector<std::string>& params = {});

    // A resource string of the current language; fallback is the German text (Windows-1252).
    QString text(int id, std::string_view fallback = {}) const;
    // A text of the catalogue's "INFO" section.
    QString infoText(std::string_view key) const;

private:
    void buildCommonSettings(unsigned controls, QVBoxLayout* layout);
    void buildVariables(unsigned controls, QVBoxLayout* layout);
    QComboBox* addVariableRow(QGridLayout* grid, int row, int labelId, std::string_view fallback,
                              const std::vector<std::string>& names, bool withInsert);
    // Common settings, then the concrete widgets, then the variables and the buttons: the
    // concrete widgets join the dialog last, so Qt's own order would put them at the end.
    void arrangeTabOrder();
    void loadCommon();
    void applyCommon();
    bool nameAccepted();
    void rememberTextField(QWidget* now);

    OBJECT& m_object;
    DialogContext m_context;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_settingsArea = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QWidget* m_commonGroup = nullptr;
    QWidget* m_variablesGroup = nullptr;
    bool m_tabOrderArranged = false;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_clearVars = nullptr;
    QCheckBox* m_createVars = nullptr;
    QLineEdit* m_qualifier = nullptr;
    QLineEdit* m_protocolFile = nullptr;
    QComboBox* m_visible = nullptr;
    QComboBox* m_sys = nullptr;
    QComboBox* m_env = nullptr;
    QComboBox* m_par = nullptr;
    QMetaObject::Connection m_focusWatch;
    bool m_fixedTarget = false;
    QPointer<QWidget> m_target; // a QLineEdit or QPlainTextEdit of this dialog
};

// Shows dialog modally; true when it was accepted. For the opener functions of the registry.
bool runObjectDialog(ObjectDialog& dialog);

} // namespace ravelin
