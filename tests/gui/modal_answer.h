#pragma once

// Scripts the answers to modal dialogs a test is about to open: each answer is given to the next
// modal widget that appears, in order.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace ravelin::testing {

using ModalAnswer = std::function<void(QWidget* modal)>;

// Watches for modal widgets until every answer was given. The watch lives on the event loop.
inline void answerModals(std::deque<ModalAnswer> answers) {
    auto* timer = new QTimer(qApp);
    auto remaining = std::make_shared<std::deque<ModalAnswer>>(std::move(answers));
    // A guarded pointer, so that a new dialog at a freed one's address still counts as new.
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, remaining, last] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last->data() || remaining->empty()) {
            return;
        }
        *last = modal;
        ModalAnswer answer = std::move(remaining->front());
        remaining->pop_front();
        answer(modal);
        if (remaining->empty()) {
            timer->deleteLater();
        }
    });
    timer->start(5);
}

inline void clickButton(QWidget* box, QMessageBox::StandardButton button) {
    auto* messageBox = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(messageBox, nullptr);
    messageBox->button(button)->click();
}

} // namespace ravelin::testing
