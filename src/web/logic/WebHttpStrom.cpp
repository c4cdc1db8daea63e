// WebHttp's live streams, its workers for slow answers and its timer.
#include "web/logic/WebHttpIntern.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace velquor::web {

// Opens the answer that stays open as a live stream. The new Strom belongs to the response once
// that exists, so only the failed creation deletes it here; later stromFrei does.
MHD_Result WebHttp::Intern::stromBeginnen(MHD_Connection *c, const HttpReply &a)
{
    auto *s = new Strom;
    s->i = this;
    s->c = c;
    s->letzteMs = jetztMs();
    MHD_Response *r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 16 * 1024, &stromLesen, s, &stromFrei);
    if (!r) {
        delete s;
        return MHD_NO;
    }
    for (const auto &[k, v] : immerKopf)
        MHD_add_response_header(r, k.c_str(), v.c_str());
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    for (const auto &[k, v] : a.kopf)
        MHD_add_response_header(r, k.c_str(), v.c_str());
    MHD_Connection *weckenc = nullptr;
    {
        // Streams already marked as ended stay in the list until stromFrei removes them, so the
        // search skips them and each newcomer ends a different one. Clearing geparkt under m
        // leaves exactly one thread to resume the connection; a stream that isn't parked finds the
        // mark in its next stromLesen.
        std::lock_guard lock(m);
        if (int(stroeme.size()) >= g.liveStroeme) {
            // The oldest goes; its page reconnects, and the newest viewer is seen.
            Strom *alt = nullptr;
            for (Strom *x : stroeme)
                if (!x->ende) {
                    alt = x;
                    break;
                }
            if (alt) {
                alt->ende = true;
                if (alt->geparkt) {
                    alt->geparkt = false;
                    weckenc = alt->c;
                }
            }
        }
        stroeme.push_back(s);
    }
    if (weckenc)
        MHD_resume_connection(weckenc);
    const MHD_Result ok = MHD_queue_response(c, unsigned(a.status), r);
    // Drops only this function's reference, the queued answer holds its own. If queueing failed
    // this was the last one and stromFrei runs at once, which takes m, so the lock must be free
    // here.
    MHD_destroy_response(r);
    return ok;
}

// Hands out daten in pieces and fetches the next event only when all of it is gone: 40000 bytes
// with max 16000 go as 16000, 16000 and 8000. An event already begun is therefore finished before
// stop or ende is looked at.
ssize_t WebHttp::Intern::stromLesen(void *cls, uint64_t, char *buf, size_t max)
{
    auto *s = static_cast<Strom *>(cls);
    Intern &i = *s->i;
    std::lock_guard lock(i.m);
    if (s->gesendet >= s->daten.size()) {
        if (i.stop)
            return MHD_CONTENT_READER_END_OF_STREAM;
        if (s->ende) // closed for a newer one: the connection ends with it
            return MHD_CONTENT_READER_END_WITH_ERROR;
        const bool erstes = s->erstes;
        s->erstes = false;
        // Runs with m held, so the source must not take m itself. The first call always has the
        // retry line to send and so never parks.
        std::shared_ptr<const QByteArray> neu = i.quelle(&s->gesehen);
        s->daten = erstes ? QByteArrayLiteral("retry: 3000\n\n") : QByteArray();
        if (neu)
            s->daten += *neu;
        else if (!erstes && jetztMs() - s->letzteMs >= i.g.stromPauseMs)
            s->daten = QByteArrayLiteral(": keep-alive\n\n");
        s->gesendet = 0;
        // Returning 0 without suspending would make libmicrohttpd ask again at once, in a busy
        // loop.
        if (s->daten.isEmpty()) {
            // Nothing new: parked until the next event or the next comment.
            s->geparkt = true;
            MHD_suspend_connection(s->c);
            return 0;
        }
        s->letzteMs = jetztMs();
    }
    const size_t n = std::min(max, size_t(s->daten.size() - s->gesendet));
    std::memcpy(buf, s->daten.constData() + s->gesendet, n);
    s->gesendet += qsizetype(n);
    return ssize_t(n);
}

// Leaves the list under m before the delete, so ticken and stromBeginnen never meet a dead
// pointer.
void WebHttp::Intern::stromFrei(void *cls)
{
    auto *s = static_cast<Strom *>(cls);
    {
        std::lock_guard lock(s->i->m);
        s->i->stroeme.remove(s);
    }
    delete s;
}

// Each worker's loop. After stop it still empties the queue, so no parked request is left without
// its resume.
void WebHttp::Intern::arbeiten()
{
    for (;;) {
        Auftrag a;
        {
            std::unique_lock lock(m);
            arbeit.wait(lock, [&] { return stop || !auftraege.empty(); });
            if (auftraege.empty())
                return;
            a = std::move(auftraege.front());
            auftraege.pop_front();
        }
        HttpReply r;
        try {
            r = a.machen();
        } catch (...) {
            r = fehler(500, "internal error\n", false);
        }
        // The result is final: a further spaeter in it is dropped. It must be stored before the
        // resume, since the event thread may look for it immediately.
        r.spaeter = nullptr;
        {
            std::lock_guard lock(m);
            a.f->ergebnis = std::move(r);
        }
        MHD_resume_connection(a.c);
    }
}

// Four times a second: closes connections past their time, sends held-back answers, lets the
// quiet live streams say they are alive.
void WebHttp::Intern::ticken()
{
    std::unique_lock lock(m);
    while (!stop) {
        ruhe.wait_for(lock, std::chrono::milliseconds(250));
        if (stop)
            break;
        const qint64 t = jetztMs();
        // A frist of 0 never expires. The socket is shut down, not closed, because the descriptor
        // still belongs to libmicrohttpd.
        for (Verbindung *v : verbindungen)
            if (v->frist && t >= v->frist && !v->abgeschnitten) {
                // The event loop sees the end at once and closes the connection.
                ::shutdown(v->fd, SHUT_RDWR);
                v->abgeschnitten = true;
            }
        // Collected under m, resumed after it is released. The map is sorted by due time: with
        // entries at 1000, 1200 and 1500 and t = 1300, the first two are taken and the loop stops.
        std::vector<MHD_Connection *> wecken;
        while (!wecker.empty() && wecker.begin()->first <= t) {
            wecken.push_back(wecker.begin()->second);
            wecker.erase(wecker.begin());
        }
        for (Strom *s : stroeme)
            if (s->geparkt && t - s->letzteMs >= g.stromPauseMs) {
                s->geparkt = false;
                wecken.push_back(s->c);
            }
        lock.unlock();
        for (MHD_Connection *c : wecken)
            MHD_resume_connection(c);
        // Called without m, so it may use functions that lock it; the time it takes delays the
        // next round.
        if (takt && *takt)
            (*takt)();
        lock.lock();
    }
}

// --- libmicrohttpd's callbacks ---

} // namespace velquor::web
