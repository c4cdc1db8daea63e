#pragma once
// The shape of a message on the wire, apart from sending it: the ntfy headers, the webhook's
// document and the whole mail with its headers. Only ASCII leaves here in a header; text beyond
// it goes as RFC 2047 encoded words, which ntfy decodes as mail programs do.

#include "alerts/logic/AlertEreignis.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace velquor::alerts {

// "=?UTF-8?B?...?=" words of at most 75 characters, split between characters; ASCII text without
// control characters comes back as it is, in one piece.
QList<QByteArray> kodierteWoerter(const QString &text);

// Title, Priority, Tags and Content-Type for ntfy (no Authorization: the token is the sender's).
QList<QByteArray> ntfyKopf(const AlertEreignis &e);
// json() without blanks.
QByteArray webhookInhalt(const AlertEreignis &e);

// "Name <a@b>" or "a@b" as the user wrote it: the address alone, without control characters.
QString nurAdresse(const QString &eintrag);
// The recipients without blanks around them and without empty entries.
QStringList empfaengerListe(const QStringList &mailTo);

// The mail as it goes after DATA: headers (Date, From, To, Subject, Message-ID, MIME, priority)
// and the text quoted-printable, every line ended by CRLF.
QByteArray mailNachricht(const AlertEreignis &e, const QString &von, const QStringList &an, const QDateTime &jetzt);

} // namespace velquor::alerts
