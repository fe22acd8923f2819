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
    const QByteArray packed = qCompress(state);
    m_states.append({packed, QString()});
    m_bytes = packed.size();
    m_current = 0;
    m_saved = saved ? 0 : -1;
}

bool EditHistory::record(const QByteArray &state, const QString &label)
{
    if (m_current >= 0 && current() == state)
        return false;
    // A new edit after undoing: the undone steps can no longer come back.
    while (m_states.size() > m_current + 1) {
        m_bytes -= m_states.last().packed.size();
        m_states.removeLast();
    }
    if (m_saved > m_current)
        m_saved = -1;
    const QByteArray packed = qCompress(state);
    m_states.append({packed, label});
    m_bytes += packed.size();
    m_current = m_states.size() - 1;
    while (m_states.size() > m_stepLimit || (m_bytes > m_budget && m_current > 0))
        dropOldest();
    return true;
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
    return current();
}

QByteArray EditHistory::redo()
{
    if (!canRedo())
        return QByteArray();
    ++m_current;
    return current();
}

QString EditHistory::undoLabel() const
{
    return canUndo() ? m_states.at(m_current).label : QString();
}

QString EditHistory::redoLabel() const
{
    return canRedo() ? m_states.at(m_current + 1).label : QString();
}

QByteArray EditHistory::current() const
{
    return m_current >= 0 ? qUncompress(m_states.at(m_current).packed) : QByteArray();
}
