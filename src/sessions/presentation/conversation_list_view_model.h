#pragma once

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class SessionsController;
class SessionFilterModel;
class SessionTileModel;

/// The conversation list screen's view of SessionsController: the rows, which state the
/// screen shows, and the row actions.
class ConversationListViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConversationList)
    QML_SINGLETON
    /// One row per conversation that matches `filterText`, in display order, pinned first
    /// (roles of SessionTileModel).
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    /// Number of conversations listed, matching or not.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// What the user typed to find a conversation; empty shows them all.
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    /// Number of rows shown (all of them when there is no filter).
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchCountChanged)
    /// Older pages are being fetched because too few rows match the filter.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    /// A page of the list is being fetched.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The failure text of the last load or action; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    /// "error" (the failure in place of an empty list), "empty" (no conversations), "noMatch"
    /// (conversations, but none matches the filter and no older page is left to search) or "list".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    /// Nothing is listed yet and the first page is on its way.
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY viewChanged)
    /// The server holds further pages.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)

public:
    explicit ConversationListViewModel(SessionsController& controller, QObject* parent = nullptr);
    ~ConversationListViewModel() override;
    static ConversationListViewModel* create(QQmlEngine* qml, QJSEngine* js);

    [[nodiscard]] QAbstractItemModel* rows() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QString view() const;
    [[nodiscard]] bool firstLoad() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] QString filterText() const;
    void setFilterText(const QString& text);
    [[nodiscard]] int matchCount() const;
    [[nodiscard]] bool searching() const;

    /// Loads the first page again (the pull-to-refresh action); rows still listed keep their place.
    Q_INVOKABLE void refresh();
    /// Loads the next page, when there is one and nothing is loading.
    Q_INVOKABLE void loadMore();
    /// The list was scrolled to `offset` of at most `maxExtent`: near the end, the next page loads.
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    /// Pins an unpinned conversation, unpins a pinned one.
    Q_INVOKABLE void togglePin(const QString& sessionId);
    /// Renames to `text` without its surrounding white space; a blank text changes nothing and
    /// sends nothing. True when a rename was sent.
    Q_INVOKABLE bool rename(const QString& sessionId, const QString& text);
    /// Deletes the conversation (the caller has asked the user first).
    Q_INVOKABLE void remove(const QString& sessionId);

Q_SIGNALS:
    void countChanged();
    void loadingChanged();
    void errorChanged();
    void viewChanged();
    void hasMoreChanged();
    void filterTextChanged();
    void matchCountChanged();
    void searchingChanged();
    /// A row action the user chose failed; `message` says so in the interface language.
    void actionFailed(const QString& message);

private:
    /// Shows the failure of a row action once it ends.
    void report(QCoro::Task<bool> action);
    /// Announces what the filter's state changed, and fetches the next page while too few rows
    /// match; a failed page stops the search (its failure is the error).
    void followFilter();

    SessionsController& m_controller;
    std::unique_ptr<SessionTileModel> m_rows;
    std::unique_ptr<SessionFilterModel> m_matches;
    int m_lastMatchCount = 0;
    bool m_lastSearching = false;
    bool m_searchQueued = false;
    QString m_lastView;
};

} // namespace orvane
