/*
 * Implements the user interface with message boxes and the break-point dialog. Each call first
 * checks onInterfaceThread and returns a fixed answer when it is on another thread. Otherwise it
 * builds a modal box parented to the active window, runs exec and maps the clicked Qt button back
 * to the core's enum through the helpers below. Texts are looked up in the catalogue at call time,
 * so a language switch takes effect with the next box.
 */
#include "widgets/gui_user_interface.h"

#include "core/catalogue.h"
#include "widgets/break_point_dialog.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <utility>

namespace ravelin {

namespace {

QMessageBox::Icon boxIcon(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Information:
        return QMessageBox::Information;
    }
    // Reached only for a value outside the listed cases, which then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::Icon popupIcon(PopupIcon icon) {
    switch (icon) {
    case PopupIcon::Error:
        return QMessageBox::Critical;
    case PopupIcon::Warning:
        return QMessageBox::Warning;
    case PopupIcon::Information:
        return QMessageBox::Information;
    case PopupIcon::Question:
        return QMessageBox::Question;
    case PopupIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons popupButtons(PopupButtons buttons) {
    switch (buttons) {
    case PopupButtons::Ok:
        return QMessageBox::Ok;
    case PopupButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PopupButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PopupButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PopupButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PopupButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // A value outside the listed cases falls back to a lone Ok button.
    return QMessageBox::Ok;
}

// Any result not listed, including Cancel and the result of closing the box, maps to Cancel.
PopupAnswer popupAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return PopupAnswer::Ok;
    case QMessageBox::Abort:
        return PopupAnswer::Abort;
    case QMessageBox::Retry:
        return PopupAnswer::Retry;
    case QMessageBox::Ignore:
        return PopupAnswer::Ignore;
    case QMessageBox::Yes:
        return PopupAnswer::Yes;
    case QMessageBox::No:
        return PopupAnswer::No;
    default:
        return PopupAnswer::Cancel;
    }
}

} // namespace

bool onInterfaceThread() {
    // Compares the calling thread with the application object's thread; the application object
    // must exist, because it is dereferenced.
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

GuiUserInterface::GuiUserInterface(const Catalogue& catalogue, std::string title)
    : m_catalogue(catalogue), m_title(std::move(title)) {}

void GuiUserInterface::errorBox(BoxKind kind, std::string_view key,
                                const std::vector<std::string>& params) {
    // Off the interface thread the box is dropped without a trace.
    if (!onInterfaceThread()) {
        return;
    }
    // The catalogue fills params into the message of key.
    QMessageBox box(boxIcon(kind), toQString(m_title), toQString(m_catalogue.message(key, params)),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool GuiUserInterface::questionBox(std::string_view key, const std::vector<std::string>& params) {
    if (!onInterfaceThread()) {
        return false;
    }
    // The text comes from the catalogue's "QUESTIONS" section; only Yes returns true, so any other
    // result counts as no.
    QMessageBox box(QMessageBox::Question, toQString(m_title),
                    toQString(m_catalogue.text("QUESTIONS", key, params)),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

void GuiUserInterface::runInfo(const RunInfoLine& /*line*/) {}

BreakDecision GuiUserInterface::breakPoint(const BreakPointRequest& request) {
    if (!onInterfaceThread()) {
        return BreakDecision::Abort;
    }
    BreakPointDialog dialog(m_catalogue, request, QApplication::activeWindow());
    // The result of exec is not needed, because decision() stays Continue unless a button chose
    // otherwise.
    dialog.exec();
    return dialog.decision();
}

PopupAnswer GuiUserInterface::popup(const PopupRequest& request) {
    if (!onInterfaceThread()) {
        return PopupAnswer::Cancel;
    }
    // Unlike the other boxes, the popup uses the request's own title and text, not the catalogue
    // or m_title.
    QMessageBox box(popupIcon(request.icon), toQString(request.title), toQString(request.text),
                    popupButtons(request.buttons), QApplication::activeWindow());
    return popupAnswer(box.exec());
}

} // namespace ravelin
