/*
 * Builds the XML action's dialog: the XML text with a load button beneath it, the element tag, and
 * two checkboxes. The load button runs chooseFile, which asks for a path and passes it to loadFile
 * to replace the text. validate refuses a blank text before a blank tag, and apply writes all four
 * fields over a copy of the stored settings.
 */
#include "dialogs/xml_dialog.h"

#include "core/comparison.h"
#include "dialogs/dialog_fields.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelin {

namespace {

constexpr int kContentLabel = 23501;
constexpr int kLoadButton = 23502;
constexpr int kDataTagLabel = 23503;
constexpr int kMultiExecuteText = 23504;
constexpr int kStopOnEofText = 23505;
constexpr int kChooserTitle = 3009;
constexpr int kXmlFilter = 12016;
// The longest tag the line edit accepts.
constexpr int kMaxDataTag = 99;

} // namespace

XmlDialog::XmlDialog(QWidget* parent, ACTION_XML& xml, const DialogContext& context)
    : ObjectDialog(parent, xml, context, kCommonAction), m_xml(xml) {
    const XmlSettings& settings = xml.settings();
    m_content = new QPlainTextEdit;
    setMultiLineText(*m_content, settings.content);
    m_load = new QPushButton(text(kLoadButton, "Datei laden..."));
    m_dataTag = new QLineEdit(toQString(settings.dataTag));
    m_dataTag->setMaxLength(kMaxDataTag);
    m_multiExecute = new QCheckBox(text(kMultiExecuteText, "alle Elemente liefern"));
    m_multiExecute->setChecked(settings.multiExecute);
    m_stopOnEof =
        new QCheckBox(text(kStopOnEofText, "nach dem letzten Element den Ablauf beenden"));
    m_stopOnEof->setChecked(settings.stopOnEof);

    auto* contentColumn = new QVBoxLayout;
    contentColumn->addWidget(m_content, 1);
    // Stretch 0 and left alignment keep the button at its own size under the text, which takes all
    // the extra height.
    contentColumn->addWidget(m_load, 0, Qt::AlignLeft);
    auto* form = new QFormLayout;
    form->addRow(text(kContentLabel, "XML-Text:"), contentColumn);
    form->addRow(text(kDataTagLabel, "Tag der Elemente:"), m_dataTag);
    form->addRow(m_multiExecute);
    form->addRow(m_stopOnEof);
    body()->addLayout(form, 1);
    setInsertTarget(m_content);
    connect(m_load, &QPushButton::clicked, this, &XmlDialog::chooseFile);
}

void XmlDialog::chooseFile() {
    const QString path =
        choosePath(this, context().settings, "XmlFile", ChooserKind::OpenFile,
                   text(kChooserTitle, "Datei w\xE4hlen"), {},
                   fileFilterFromPairs(text(kXmlFilter, "XML-Dateien (*.xml)|*.xml|")));
    // An empty path means the chooser was cancelled, and the text is left unchanged.
    if (!path.isEmpty()) {
        loadFile(path);
    }
}

bool XmlDialog::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The path goes along as an argument of the refusal, and the text stays as it was.
        refuse("FileAuxError", m_content, {fromQString(path)});
        return false;
    }
    // The whole file is read at once. Its size is cast because the string_view length is unsigned.
    const QByteArray bytes = file.readAll();
    // Not through setMultiLineText: the loaded text counts as an edit that OK keeps.
    m_content->setPlainText(
        toQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    return true;
}

bool XmlDialog::validate() {
    // The text is checked first, so when both are blank the refusal points at the text field.
    if (isBlankText(fromQString(m_content->toPlainText()))) {
        return refuse("NeedXmlCode", m_content);
    }
    if (isBlankText(fromQString(m_dataTag->text()))) {
        return refuse("NeedDataTag", m_dataTag);
    }
    return true;
}

void XmlDialog::apply() {
    XmlSettings settings = m_xml.settings();
    settings.content = multiLineText(*m_content, settings.content);
    settings.dataTag = fromQString(m_dataTag->text());
    settings.multiExecute = m_multiExecute->isChecked();
    settings.stopOnEof = m_stopOnEof->isChecked();
    m_xml.setSettings(std::move(settings));
}

bool openXmlDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    return openActionDialog<XmlDialog, ACTION_XML>(parent, object, context);
}

} // namespace ravelin
