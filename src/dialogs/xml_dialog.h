#pragma once

// The XML action's dialog: the XML text (with the variable insert buttons and a button that
// loads a file into it), the tag of the elements to deliver, and whether every element is
// delivered and the flow ends after the last. OK refuses a blank text or tag.

#include "dialogs/object_dialog.h"
#include "objects/data/action_xml.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ravelin {

class XmlDialog : public ObjectDialog {
    Q_OBJECT

public:
    XmlDialog(QWidget* parent, ACTION_XML& xml, const DialogContext& context);

    QPlainTextEdit* contentField() const { return m_content; }
    QPushButton* loadButton() const { return m_load; }
    QLineEdit* dataTagField() const { return m_dataTag; }
    QCheckBox* multiExecuteBox() const { return m_multiExecute; }
    QCheckBox* stopOnEofBox() const { return m_stopOnEof; }

    // Replaces the text by the file's bytes (Windows-1252, as job files hold them). False when
    // the file cannot be read; the error box has been shown then.
    bool loadFile(const QString& path);

protected:
    bool validate() override;
    void apply() override;

private:
    void chooseFile();

    ACTION_XML& m_xml;
    QPlainTextEdit* m_content = nullptr;
    QPushButton* m_load = nullptr;
    QLineEdit* m_dataTag = nullptr;
    QCheckBox* m_multiExecute = nullptr;
    QCheckBox* m_stopOnEof = nullptr;
};

bool openXmlDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
