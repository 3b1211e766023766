/*
 * Lets one command press hold a shared gate at a time. A Pass records whether it holds the gate,
 * and releasing or destroying the holding pass frees the gate and drops its admission rule.
 */
#include "protocols/commandgate.h"

#include <QDebug>

// The moved-from pass is emptied, so its destructor releases nothing.
CommandGate::Pass::Pass(Pass&& other) noexcept
    : m_gate(other.m_gate)
    , m_holds(other.m_holds)
{
    other.m_gate = nullptr;
    other.m_holds = false;
}

CommandGate::Pass& CommandGate::Pass::operator=(Pass&& other) noexcept
{
    // The current gate is released before taking over; a self-move changes nothing.
    if (this != &other) {
        release();
        m_gate = other.m_gate;
        m_holds = other.m_holds;
        other.m_gate = nullptr;
        other.m_holds = false;
    }
    return *this;
}

CommandGate::Pass::~Pass()
{
    release();
}

void CommandGate::Pass::admitWhileHeld(Admits admits)
{
    if (m_gate && m_holds)
        m_gate->m_admits = std::move(admits);
}

// A pass that does not hold only empties itself and leaves the holder's gate untouched.
void CommandGate::Pass::release()
{
    if (m_gate && m_holds) {
        m_gate->m_held = false;
        m_gate->m_holder.clear();
        m_gate->m_admits = nullptr;
    }
    m_gate = nullptr;
    m_holds = false;
}

CommandGate::Pass CommandGate::enter(const QString& who, const QString& objectname)
{
    const QString press = who + QLatin1Char(' ') + objectname;
    if (!m_held) {
        m_held = true;
        m_holder = press;
        return Pass(this, true);
    }
    // An admitted press gets a pass that tests true but never releases the gate.
    if (m_admits && m_admits(objectname))
        return Pass(this, false);
    qDebug().noquote() << "ignored" << press << "while" << m_holder << "runs";
    return Pass();
}

CommandGate& commandGate()
{
    static CommandGate gate;
    return gate;
}
