/*
 * A status bar that creates one label for each accepted layout text and keeps the labels in a map
 * by identifier. Setting, reading and clearing texts reach fields only through that map, so a
 * rejected layout text leaves no label behind.
 */
#include "uibars/status_fields.h"

#include <QLabel>

namespace ravelin::uibars {

StatusFields::StatusFields(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("ZO32STATUS"));
}

bool StatusFields::addField(const QString& layout) {
    const QStringList parts = layout.split(QLatin1Char(','));
    // Parts after the fifth are not read; "7,0,0,0" has only four parts and is refused.
    if (parts.size() < 5) {
        return false;
    }
    bool idOk = false;
    bool widthOk = false;
    const int id = parts[0].trimmed().toInt(&idOk);
    const int width = parts[4].trimmed().toInt(&widthOk);
    // Example: " 12,0,0,0, 30,0" is trimmed part by part to identifier 12 with width 30, which
    // goes to the label as its stretch factor. A second text with identifier 12 is refused.
    if (!idOk || !widthOk || width < 0 || m_fields.contains(id)) {
        return false;
    }
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("field%1").arg(id));
    // Permanent, so that a tool tip's status text does not hide the fields.
    addPermanentWidget(label, width);
    m_fields.emplace(id, label);
    return true;
}

bool StatusFields::setFieldText(int id, const QString& text) {
    const auto found = m_fields.find(id);
    if (found == m_fields.end()) {
        return false;
    }
    found->second->setText(text);
    return true;
}

QString StatusFields::fieldText(int id) const {
    const auto found = m_fields.find(id);
    // An unknown identifier gives a null QString, which reads as empty.
    return found == m_fields.end() ? QString() : found->second->text();
}

void StatusFields::clearFields() {
    for (const auto& [id, label] : m_fields) {
        label->clear();
    }
}

} // namespace ravelin::uibars
