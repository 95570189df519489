#pragma once

#include <QList>
#include <QObject>

#include <algorithm>
#include <utility>

namespace orvane {

/// Signal carrier of the observable holders (templates cannot be QObjects themselves).
class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    /// Emitted after every change of the held value.
    void changed();
};

/// A value that tells its watchers after every change. Setting an equal value is not a change.
template <typename T>
class ObservableValue : public ObservableBase {
public:
    explicit ObservableValue(T initial = T {}, QObject* parent = nullptr)
        : ObservableBase(parent)
        , m_value(std::move(initial))
    {
    }

    [[nodiscard]] const T& get() const { return m_value; }
    [[nodiscard]] const T& operator()() const { return m_value; }

    void set(T value)
    {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (m_value == value)
                return;
        }
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};

/// One step of a change of an ObservableList, announced right after the list took it, so a
/// watcher that mirrors the list applies it to its copy and then reads the rows it names.
struct ListChange {
    enum class Kind {
        Reset, ///< every row was replaced
        Inserted, ///< rows [first, first + count) are new
        Removed, ///< the rows at [first, first + count) before the step are gone
        Moved, ///< the row at `first` before the step is now at `to`
        Changed, ///< rows [first, first + count) hold new values
    };
    Kind kind = Kind::Reset;
    qsizetype first = 0;
    qsizetype count = 0;
    qsizetype to = 0;
    friend bool operator==(const ListChange&, const ListChange&) = default;
};

/// Signal carrier of the observable lists: the step of each change, then `changed`.
class ObservableListBase : public ObservableBase {
    Q_OBJECT
public:
    using ObservableBase::ObservableBase;

Q_SIGNALS:
    /// Emitted after every change, before `changed`, with the step the list took.
    void listChanged(const orvane::ListChange& change);

protected:
    void announce(const ListChange& change)
    {
        Q_EMIT listChanged(change);
        Q_EMIT changed();
    }
};

/// A list that tells its watchers after every change, and which rows it touched: list models
/// over it apply row inserts, removals, moves and changes instead of resetting.
template <typename T>
class ObservableList : public ObservableListBase {
public:
    explicit ObservableList(QObject* parent = nullptr)
        : ObservableListBase(parent)
    {
    }

    [[nodiscard]] const QList<T>& items() const { return m_items; }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }

    /// Replaces every row: a reset for the watchers.
    void assign(QList<T> items)
    {
        m_items = std::move(items);
        announce({ ListChange::Kind::Reset, 0, m_items.size() });
    }
    void append(T item)
    {
        m_items.append(std::move(item));
        announce({ ListChange::Kind::Inserted, m_items.size() - 1, 1 });
    }
    /// Appends the rows as one step; no step when there are none.
    void append(QList<T> items) { insert(m_items.size(), std::move(items)); }
    /// Inserts the rows at `index` as one step; no step when there are none.
    void insert(qsizetype index, QList<T> items)
    {
        if (items.isEmpty())
            return;
        const qsizetype count = items.size();
        m_items.insert(index, count, T {});
        std::move(items.begin(), items.end(), m_items.begin() + index);
        announce({ ListChange::Kind::Inserted, index, count });
    }
    void replace(qsizetype index, T item)
    {
        m_items[index] = std::move(item);
        announce({ ListChange::Kind::Changed, index, 1 });
    }
    void removeAt(qsizetype index) { remove(index, 1); }
    /// Removes `count` rows from `index` as one step; no step when `count` is 0.
    void remove(qsizetype index, qsizetype count)
    {
        if (count <= 0)
            return;
        m_items.remove(index, count);
        announce({ ListChange::Kind::Removed, index, count });
    }
    /// Moves the row at `from` to `to` (its index afterwards); no step when they are equal.
    void move(qsizetype from, qsizetype to)
    {
        if (from == to)
            return;
        m_items.move(from, to);
        announce({ ListChange::Kind::Moved, from, 1, to });
    }

private:
    QList<T> m_items;
};

} // namespace orvane
