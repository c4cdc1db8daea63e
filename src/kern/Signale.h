#pragma once
// SIGTERM, SIGINT and SIGHUP as Qt signals: the handler only writes the signal's number into a
// socket pair, and the event loop reads it, so nothing unsafe runs inside the handler.

#include <QObject>

class QSocketNotifier;

namespace velquor {

class Signale : public QObject {
    Q_OBJECT
public:
    explicit Signale(QObject *parent = nullptr);
    ~Signale() override;
    bool bereit() const { return m_notifier != nullptr; }

signals:
    void beenden(int signal); // SIGTERM or SIGINT
    void neuLaden();          // SIGHUP

private:
    void lesen();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace velquor
