#pragma once

#include "sessions/application/session_list_model.h"

namespace orvane {

/// The conversation list as its rows show it: the list model's roles plus the texts of each
/// row in the current interface language. When the language changes, the texts are announced
/// as changed (no reset), so the list keeps its place.
class SessionTileModel : public SessionListModel {
    Q_OBJECT

public:
    enum TileRole {
        /// The title the row shows ("WeChat Channel", the title, the first prompt or "(untitled)").
        DisplayTitleRole = PinnedRole + 100,
        /// The first prompt on one line; empty when there is none.
        SubtitleRole,
        /// The last activity as local "M/d HH:mm", or the server's text when it is no timestamp.
        TimeTextRole,
        /// The conversation of the WeChat channel.
        WechatRole,
        /// The row as a screen reader reads it.
        AccessibleNameRole,
        /// The text the rename dialog starts with: the title, empty when there is none.
        EditableTitleRole,
    };
    Q_ENUM(TileRole)

    explicit SessionTileModel(const ObservableList<SessionSummary>& rows, QObject* parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orvane
