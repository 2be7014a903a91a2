#pragma once

// The database action's dialog: the data source (a name from odbc.ini or a connection string),
// user and password, the statement (with the variable insert buttons), and whether every row is
// delivered and the flow ends after the last. OK refuses a blank data source or statement.

#include "dialogs/object_dialog.h"
#include "objects/data/action_odbc.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace ravelin {

class OdbcDialog : public ObjectDialog {
    Q_OBJECT

public:
    OdbcDialog(QWidget* parent, ACTION_ODBC& odbc, const DialogContext& context);

    QLineEdit* dataSourceField() const { return m_dataSource; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPlainTextEdit* statementField() const { return m_statement; }
    QCheckBox* multiExecuteBox() const { return m_multiExecute; }
    QCheckBox* stopOnEofBox() const { return m_stopOnEof; }

protected:
    bool validate() override;
    void apply() override;

private:
    ACTION_ODBC& m_odbc;
    QLineEdit* m_dataSource = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPlainTextEdit* m_statement = nullptr;
    QCheckBox* m_multiExecute = nullptr;
    QCheckBox* m_stopOnEof = nullptr;
};

bool openOdbcDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
