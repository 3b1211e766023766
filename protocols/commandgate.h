#pragma once

#include <QString>
#include <functional>

// One device command at a time. A handler takes a pass before it sends and
// keeps it, waits and status pauses included, until it returns; a press that
// arrives meanwhile gets an empty pass and must send nothing:
//
//     CommandGate::Pass pass = commandGate().enter("RM1104", objectname);
//     if (!pass)
//         return;
//
// A holder that must let some presses through while it runs (a receive loop
// whose own button stops it) says which with admitWhileHeld(); those presses
// get a pass that does not hold the gate.
class CommandGate {
public:
    using Admits = std::function<bool(const QString& objectname)>;

    class Pass {
    public:
        Pass() = default;
        Pass(Pass&& other) noexcept;
        Pass& operator=(Pass&& other) noexcept;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();

        explicit operator bool() const { return m_gate != nullptr; }
        // Presses let through while this pass holds the gate.
        void admitWhileHeld(Admits admits);
        void release();

    private:
        friend class CommandGate;
        Pass(CommandGate* gate, bool holds)
            : m_gate(gate)
            , m_holds(holds)
        {
        }
        CommandGate* m_gate = nullptr;
        bool m_holds = false;
    };

    // A pass for this press, or an empty one (with a trace line naming both
    // presses) while another command holds the gate.
    Pass enter(const QString& who, const QString& objectname);
    bool isHeld() const { return m_held; }
    QString holder() const { return m_holder; }

private:
    bool m_held = false;
    QString m_holder;
    Admits m_admits;
};

// The gate every device handler of the window shares.
CommandGate& commandGate();
