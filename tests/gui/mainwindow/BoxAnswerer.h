// Answers a modal box from inside its own event loop, as a person would.
#pragma once

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Calls `act` with the next modal QMessageBox as soon as it is open; gives up
// after a few seconds so that a box that never comes cannot hang the test.
inline void WhenBoxOpens(std::function<void(QMessageBox*)> act)
{
    auto* poll = new QTimer;
    auto* tries = new int(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            poll->stop();
            poll->deleteLater();
            delete tries;
            act(box);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            delete tries;
        }
    });
    poll->start();
}

// What a box showed.
struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

inline SeenBox Look(QMessageBox* box)
{
    return {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()};
}
