#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct ps_decoder_s;
struct cmd_ln_s;

namespace orvane {

/// The pocketsphinx decoder. It lives on a worker thread of its own, so that decoding never
/// holds up the interface; everything reaches it through queued calls, in order.
class PocketSphinxDecoder final : public QObject {
    Q_OBJECT
public:
    PocketSphinxDecoder() = default;
    ~PocketSphinxDecoder() override;

public Q_SLOTS:
    /// Loads the acoustic model, language model and dictionary under `modelDir` (a folder like
    /// ".../model/en-us" with en-us/, en-us.lm.bin and cmudict-en-us.dict).
    void load(const QString& modelDir);
    /// Starts an utterance for session `session`.
    void begin(quint64 session);
    /// Decodes 16 kHz mono signed 16-bit little-endian samples.
    void feed(quint64 session, const QByteArray& pcm);
    /// Ends the utterance and reports its final hypothesis.
    void finish(quint64 session);

Q_SIGNALS:
    void loaded(bool ok);
    void hypothesis(quint64 session, const QString& text, bool isFinal);
    void failed(quint64 session, const QString& detail);

private:
    [[nodiscard]] QString currentHypothesis() const;

    ps_decoder_s* m_decoder = nullptr;
    cmd_ln_s* m_config = nullptr;
    quint64 m_session = 0;
    bool m_inUtterance = false;
    QString m_lastHypothesis;
    /// An odd byte left over from the last chunk (half a sample).
    QByteArray m_pending;
};

} // namespace orvane
