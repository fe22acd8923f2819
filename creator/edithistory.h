#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The designer's edit history: the project's document after each edit, oldest first, with the
// one the window shows and the one last saved. States are kept compressed; the oldest are
// dropped once the history holds more than its step limit or its byte budget, but never the
// state in use.
class EditHistory
{
public:
    static constexpr int DefaultStepLimit = 1000;
    static constexpr qint64 DefaultBudget = 64 * 1024 * 1024;

    explicit EditHistory(int stepLimit = DefaultStepLimit, qint64 budget = DefaultBudget);

    // A new start (new, open, close): state is the only one, and it counts as saved when saved
    // is true (an opened project) and as unsaved otherwise (a new one).
    void reset(const QByteArray &state, bool saved);
    // The document after an edit. Nothing is recorded when it equals the state in use (an
    // edit that changed nothing); otherwise the states a redo could have reached are dropped.
    // With merge, a gesture still going on (a drag, a held key) goes on in the newest step
    // instead of making another, unless that step is the saved one or there is a redo to
    // lose; a gesture that ends where its step started leaves no step at all.
    bool record(const QByteArray &state, const QString &label, bool merge = false);

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current >= 0 && m_current + 1 < m_states.size(); }
    // The state to show after stepping back or forward; empty when there is none.
    QByteArray undo();
    QByteArray redo();
    // What undo and redo would take back or bring again.
    QString undoLabel() const;
    QString redoLabel() const;

    QByteArray current() const { return m_currentState; }
    // The state last saved, or empty when the history no longer holds it.
    QByteArray savedState() const;
    void markSaved() { m_saved = m_current; }
    // True unless the state in use is the one last saved.
    bool isModified() const { return m_current < 0 || m_current != m_saved; }

    int count() const { return m_states.size(); }
    int currentIndex() const { return m_current; }
    // Bytes held by the kept states.
    qint64 memoryUsed() const { return m_bytes; }

private:
    struct State
    {
        QByteArray packed;
        QString label; // of the edit that led to this state
    };
    void dropOldest();
    void append(const QByteArray &state, const QString &label);
    void dropNewest();
    QByteArray unpacked(int index) const;

    QVector<State> m_states;
    // The state in use, unpacked: every record compares against it.
    QByteArray m_currentState;
    int m_current = -1;
    int m_saved = -1;
    qint64 m_bytes = 0;
    int m_stepLimit;
    qint64 m_budget;
};
