#pragma once

#include <QJsonObject>
#include <QString>

namespace orvane {

/// An image sent with a user message: its media type and its bytes as standard Base64.
class ImageAttachment {
public:
    ImageAttachment(QString mime, QString dataBase64)
        : m_mime(std::move(mime))
        , m_dataBase64(std::move(dataBase64))
    {
    }

    [[nodiscard]] const QString& mime() const { return m_mime; }
    [[nodiscard]] const QString& dataBase64() const { return m_dataBase64; }

    /// The attachment object of the wire protocol and of transcripts: "mime", "dataBase64".
    [[nodiscard]] QJsonObject toJson() const
    {
        return { { QStringLiteral("mime"), m_mime }, { QStringLiteral("dataBase64"), m_dataBase64 } };
    }

    friend bool operator==(const ImageAttachment&, const ImageAttachment&) = default;

private:
    QString m_mime;
    QString m_dataBase64;
};

} // namespace orvane
