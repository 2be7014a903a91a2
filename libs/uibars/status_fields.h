#pragma once

// A status bar of text fields, each known by an identifier. Fields come from layout texts of the
// form "id,0,0,0,width,0" (the width in per cent of the bar; the other numbers are kept for the
// layout format and ignored).

#include <QStatusBar>
#include <map>

class QLabel;

namespace ravelin::uibars {

class StatusFields : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusFields(QWidget* parent = nullptr);

    // Adds the field a layout text describes. False, adding nothing, for a malformed text or an
    // identifier already in use.
    bool addField(const QString& layout);
    // Sets the text of a field; false for an identifier that names no field.
    bool setFieldText(int id, const QString& text);
    // The text of a field; empty for an identifier that names no field.
    QString fieldText(int id) const;
    // Empties every field.
    void clearFields();

private:
    std::map<int, QLabel*> m_fields; // labels owned by the bar
};

} // namespace ravelin::uibars
