#include "creator/edithistory.h"

#include <QtGlobal>

EditHistory::EditHistory(int stepLimit, qint64 budget)
    : m_stepLimit(qMax(2, stepLimit)), m_budget(qMax<qint64>(1, budget))
{
}

void EditHistory::reset(const QByteArray &state, bool saved)
{
    m_states.clear();
    m_bytes = 0;
    m_current = -1;
    append(state, QString());
    m_saved = saved ? 0 : -1;
}

bool EditHistory::record(const QByteArray &state, const QString &label, bool merge)
{
    if (m_current >= 0 && m_currentState == state)
        return false;
    const bool newest = m_current + 1 == m_states.size();
    if (merge && newest && m_current > 0 && m_saved != m_current) {
        dropNewest();
        // Back where the gesture started: the gesture changed nothing.
        if (m_currentState == state)
            return true;
    }
    // A new edit after undoing: the undone steps can no longer come back.
    while (m_states.size() > m_current + 1)
        dropNewest();
    if (m_saved > m_current)
        m_saved = -1;
    append(state, label);
    while (m_states.size() > m_stepLimit || (m_bytes > m_budget && m_current > 0))
        dropOldest();
    return true;
}

void EditHistory::append(const QByteArray &state, const QString &label)
{
    const QByteArray packed = qCompress(state);
    m_states.append({packed, label});
    m_bytes += packed.size();
    m_current = m_states.size() - 1;
    m_currentState = state;
}

// Drops the newest state; when it was the one in use, the one before takes its place.
void EditHistory::dropNewest()
{
    m_bytes -= m_states.last().packed.size();
    m_states.removeLast();
    if (m_current >= m_states.size()) {
        m_current = m_states.size() - 1;
        m_currentState = unpacked(m_current);
    }
}

void EditHistory::dropOldest()
{
    if (m_states.size() <= 1)
        return;
    m_bytes -= m_states.first().packed.size();
    m_states.removeFirst();
    --m_current;
    // The saved state may be the one dropped; nothing reachable is saved then.
    m_saved = m_saved > 0 ? m_saved - 1 : -1;
}

QByteArray EditHistory::undo()
{
    if (!canUndo())
        return QByteArray();
    --m_current;
    m_currentState = unpacked(m_current);
    return m_currentState;
}

QByteArray EditHistory::redo()
{
    if (!canRedo())
        return QByteArray();
    ++m_current;
    m_currentState = unpacked(m_current);
    return m_currentState;
}

QString EditHistory::undoLabel() const
{
    return canUndo() ? m_states.at(m_current).label : QString();
}

QString EditHistory::redoLabel() const
{
    return canRedo() ? m_states.at(m_current + 1).label : QString();
}

QByteArray EditHistory::savedState() const
{
    if (m_saved == m_current)
        return m_currentState;
    return unpacked(m_saved);
}

QByteArray EditHistory::unpacked(int index) const
{
    return index >= 0 && index < m_states.size() ? qUncompress(m_states.at(index).packed)
                                                 : QByteArray();
}
