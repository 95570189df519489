/*
 * Adds ready-to-show texts to the base list model's rows. data() works each text out when a view
 * asks for it and keeps no copy, so a language change needs only a dataChanged signal, which the
 * event filter on the application sends.
 */
#include "session_tile_model.h"

#include "session_row_text.h"

#include <QCoreApplication>
#include <QEvent>

namespace orvane {

SessionTileModel::SessionTileModel(const ObservableList<SessionSummary>& rows, QObject* parent)
    : SessionListModel(rows, parent)
{
    // Installing or removing a translator sends the application a LanguageChange event.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QVariant SessionTileModel::data(const QModelIndex& index, int role) const
{
    // Base roles, Qt's built-in ones included, lie below PinnedRole + 100 and go to the base
    // model.
    if (role < DisplayTitleRole)
        return SessionListModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SessionSummary& row = at(index.row());
    switch (role) {
    case DisplayTitleRole:
        return sessionRowTitle(row);
    case SubtitleRole:
        return sessionRowSubtitle(row);
    case TimeTextRole:
        return sessionRowTime(row.lastSeenAt);
    case WechatRole:
        return isWechatSession(row);
    case AccessibleNameRole:
        return sessionRowAccessibleName(row);
    case EditableTitleRole:
        return row.title.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionTileModel::roleNames() const
{
    QHash<int, QByteArray> names = SessionListModel::roleNames();
    names.insert(DisplayTitleRole, "displayTitle");
    names.insert(SubtitleRole, "subtitle");
    names.insert(TimeTextRole, "timeText");
    names.insert(WechatRole, "wechat");
    names.insert(AccessibleNameRole, "accessibleName");
    names.insert(EditableTitleRole, "editableTitle");
    return names;
}

bool SessionTileModel::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object also sees events of other objects, so the watched test
    // limits this to the application's own event. With 3 rows, rows 0 to 2 are announced; with
    // none, index(count() - 1) would be invalid. Only these two roles hold translated text.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance() && count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), { DisplayTitleRole, AccessibleNameRole });
    return SessionListModel::eventFilter(watched, event);
}

} // namespace orvane
