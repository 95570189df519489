#pragma once

#include <QList>
#include <QObject>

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

/// A list that tells its watchers after every change.
template <typename T>
class ObservableList : public ObservableBase {
public:
    explicit ObservableList(QObject* parent = nullptr)
        : ObservableBase(parent)
    {
    }

    [[nodiscard]] const QList<T>& items() const { return m_items; }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }

    void assign(QList<T> items)
    {
        m_items = std::move(items);
        Q_EMIT changed();
    }
    void append(T item)
    {
        m_items.append(std::move(item));
        Q_EMIT changed();
    }
    void replace(qsizetype index, T item)
    {
        m_items[index] = std::move(item);
        Q_EMIT changed();
    }
    void removeAt(qsizetype index)
    {
        m_items.removeAt(index);
        Q_EMIT changed();
    }

private:
    QList<T> m_items;
};

} // namespace orvane
