/*
 * Exports C functions to a host: the service dialog, a description lookup, the version, the module
 * name and the language setting. Texts are exchanged through caller buffers with their sizes.
 * copyInto cuts a text to fit, while copyWhole refuses a buffer that is too small.
 * Tarnis_ServiceDialog takes the buffers' current contents as the preselection, clears the
 * buffers, runs the dialog, gives focus back, and writes the choice only when one was made.
 */
#include "servicepicker/service_picker.h"

#include "servicepicker/picker_strings.h"
#include "servicepicker/service_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstring>
#include <new>

using namespace ravelin::servicepicker;

namespace {

constexpr const char* kVersion = "1.0.0";
constexpr const char* kModuleName = "TARNIS2000DLL";

// Copies text with its terminating zero, cut to fit; nothing when size is 0.
void copyInto(const QByteArray& text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    const std::size_t length = std::min(static_cast<std::size_t>(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
}

int copyWhole(const char* text, char* buffer, std::size_t size) {
    // The whole text must fit with its zero, so "1.0.0" needs a size of at least 6; a smaller
    // buffer gets -1 and is left untouched.
    if (buffer == nullptr || size <= std::strlen(text)) {
        return -1;
    }
    std::strcpy(buffer, text);
    return 0;
}

QString textOf(const char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return {};
    }
    // strnlen stops at size, so a buffer without a terminating zero is read only up to its stated
    // size.
    return QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, size)));
}

void showError(QWidget* owner, int failure, const QString& detail) {
    // failure holds a string number, one of those listServices sets, and it is shown as the
    // message with the system's text below it.
    QString text = pickerString(static_cast<StringId>(failure));
    if (!detail.isEmpty()) {
        text += QLatin1String("\n\n") + detail;
    }
    QMessageBox::critical(owner, pickerString(kErrorCaption), text);
}

// Runs the dialog; the chosen entry, or nothing on cancel or failure.
std::optional<ServiceEntry> pick(QWidget* owner, const QString& name, const QString& displayName) {
    ServiceListing listing = listServices();
    if (listing.failure != 0) {
        showError(owner, listing.failure, listing.failureText);
        return std::nullopt;
    }
    ServiceDialog dialog(std::move(listing.services), name, displayName, owner);
    // A failed refresh shows the error over the dialog and keeps the old list.
    QObject::connect(&dialog, &ServiceDialog::refreshRequested, &dialog, [&dialog] {
        ServiceListing fresh = listServices();
        if (fresh.failure != 0) {
            showError(&dialog, fresh.failure, fresh.failureText);
            return;
        }
        dialog.setServices(std::move(fresh.services));
    });
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

} // namespace

extern "C" {

int Tarnis_ServiceDialog(QWidget* owner, char* name, std::size_t nameSize, char* displayName,
                         std::size_t displayNameSize) {
    const QString currentName = textOf(name, nameSize);
    const QString currentDisplayName = textOf(displayName, displayNameSize);
    // The buffers are emptied before the dialog runs, so on cancel or failure the caller finds
    // empty strings.
    copyInto({}, name, nameSize);
    copyInto({}, displayName, displayNameSize);
    // QPointer becomes null if the focused widget is destroyed while the dialog runs, so focus is
    // restored only when that widget still exists.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    std::optional<ServiceEntry> chosen;
    try {
        chosen = pick(owner, currentName, currentDisplayName);
    } catch (const std::bad_alloc&) {
        // Running out of memory shows a message and then falls through to the return value for no
        // choice.
        showError(owner, kOutOfMemory, {});
    }
    if (focus) {
        focus->setFocus();
    }
    if (!chosen) {
        // 2 means no choice: cancel, a failed listing or out of memory.
        return 2;
    }
    copyInto(chosen->name.toUtf8(), name, nameSize);
    copyInto(chosen->displayName.toUtf8(), displayName, displayNameSize);
    return 1;
}

int Tarnis_GetServiceDescription(const char* name, char* buffer, std::size_t size) {
    // The buffer is cleared first, so on -1 (a null name or an empty description) it holds an
    // empty string. A description that is too long is cut, and the function still returns 0.
    copyInto({}, buffer, size);
    const QString description =
        name != nullptr ? serviceDescription(QString::fromUtf8(name)) : QString();
    if (description.isEmpty()) {
        return -1;
    }
    copyInto(description.toUtf8(), buffer, size);
    return 0;
}

int Tarnis2000_GetVersion(char* buffer, std::size_t size) {
    return copyWhole(kVersion, buffer, size);
}

int Tarnis2000_GetLtsModuleName(char* buffer, std::size_t size) {
    return copyWhole(kModuleName, buffer, size);
}

void Tarnis2000_SetLtsLanguageCode(int languageCode) {
    // Only the code 44 switches the picker's texts to English.
    setPickerLanguage(languageCode);
}
}
