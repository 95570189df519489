/*
 * Turns raw speech samples into text, one utterance at a time. After a load, begin, a run of feed
 * calls and finish carry one session, with results and failures sent back as signals. Audio or a
 * finish that belongs to another session, or comes outside an utterance, is dropped without a
 * signal. The state has no lock, so the calls have to arrive on one thread.
 */
#include "pocketsphinx_decoder.h"

#include <QFileInfo>

#include <pocketsphinx.h>

namespace orvane {

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_decoder)
        ps_free(m_decoder);
    if (m_config)
        cmd_ln_free_r(m_config);
}

void PocketSphinxDecoder::load(const QString& modelDir)
{
    // A repeated load keeps the decoder but still answers, because the caller waits for the
    // signal.
    if (m_decoder) {
        Q_EMIT loaded(true);
        return;
    }
    const QByteArray hmm = QFile::encodeName(modelDir + QStringLiteral("/en-us"));
    const QByteArray lm = QFile::encodeName(modelDir + QStringLiteral("/en-us.lm.bin"));
    const QByteArray dict = QFile::encodeName(modelDir + QStringLiteral("/cmudict-en-us.dict"));
    if (!QFileInfo(QString::fromLocal8Bit(hmm)).isDir() || !QFileInfo::exists(QString::fromLocal8Bit(lm))
        || !QFileInfo::exists(QString::fromLocal8Bit(dict))) {
        Q_EMIT loaded(false);
        return;
    }
    // The library logs every step of its set-up to standard error; none of it is ours to show.
    m_config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
        dict.constData(), "-logfn", "/dev/null", nullptr);
    if (m_config)
        m_decoder = ps_init(m_config);
    // A configuration without a decoder is released, so a later load starts afresh and overwrites
    // no live pointer.
    if (!m_decoder && m_config) {
        cmd_ln_free_r(m_config);
        m_config = nullptr;
    }
    Q_EMIT loaded(m_decoder != nullptr);
}

void PocketSphinxDecoder::begin(quint64 session)
{
    if (!m_decoder) {
        Q_EMIT failed(session, QStringLiteral("no speech model"));
        return;
    }
    // The library refuses to start an utterance while one is open, so one left unfinished is
    // closed first; its text is not reported.
    if (m_inUtterance)
        ps_end_utt(m_decoder);
    m_session = session;
    m_lastHypothesis.clear();
    m_pending.clear();
    m_inUtterance = ps_start_utt(m_decoder) >= 0;
    if (!m_inUtterance)
        Q_EMIT failed(session, QStringLiteral("the decoder did not start"));
}

void PocketSphinxDecoder::feed(quint64 session, const QByteArray& pcm)
{
    if (!m_inUtterance || session != m_session)
        return;
    m_pending.append(pcm);
    // Only whole samples go to the decoder: 5 pending bytes give 2 samples, 4 bytes are removed
    // and 1 waits for the next chunk.
    const qsizetype samples = m_pending.size() / 2;
    if (samples == 0)
        return;
    if (ps_process_raw(m_decoder, reinterpret_cast<const int16*>(m_pending.constData()), size_t(samples), FALSE, FALSE)
        < 0) {
        m_pending.clear();
        Q_EMIT failed(session, QStringLiteral("decoding failed"));
        return;
    }
    m_pending.remove(0, samples * 2);
    const QString text = currentHypothesis();
    if (text != m_lastHypothesis) {
        m_lastHypothesis = text;
        Q_EMIT hypothesis(session, text, false);
    }
}

void PocketSphinxDecoder::finish(quint64 session)
{
    if (!m_inUtterance || session != m_session)
        return;
    m_inUtterance = false;
    m_pending.clear();
    if (ps_end_utt(m_decoder) < 0) {
        Q_EMIT failed(session, QStringLiteral("the decoder did not finish"));
        return;
    }
    Q_EMIT hypothesis(session, currentHypothesis(), true);
}

QString PocketSphinxDecoder::currentHypothesis() const
{
    int32 score = 0;
    const char* text = ps_get_hyp(m_decoder, &score);
    return text ? QString::fromUtf8(text).simplified() : QString();
}

} // namespace orvane
