#pragma once
// Cuts the byte stream of one pass-through client into lines. A line ends with LF, a CR before
// the LF is removed, bytes are Latin-1. A line longer than the limit (an endless line or binary
// data) is discarded up to its next LF, so memory per client stays bounded. The result does not
// depend on how the stream is split into reads.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>

namespace velquor {

class ClientZeilen {
public:
    explicit ClientZeilen(qsizetype maxZeile) : m_max(maxZeile) {}

    // Takes the next bytes of the stream and appends every line they complete to aus.
    void nimm(QByteArrayView block, std::deque<QString> &aus);

private:
    qsizetype m_max;
    QByteArray m_zeile;
    bool m_verwerfen = false;
};

} // namespace velquor
