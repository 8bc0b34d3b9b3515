#pragma once
// Registrations of commands, interrupting functions and neighbour services that last as long as a
// guard: its destructor gives every id and service it touched back what it had before (nothing
// included), newest first. A test that registers through a guard leaves no registration behind,
// even when an assertion ends it early:
//
//     RegistrationGuard guard;
//     guard.Command(0x0100, &TwoPointLineCommand);
//     guard.Neighbour(&NeighbourServices::milling, &fakeMilling);
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"

#include <functional>
#include <utility>
#include <vector>

class RegistrationGuard {
public:
    RegistrationGuard() = default;
    ~RegistrationGuard()
    {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    }
    RegistrationGuard(const RegistrationGuard&) = delete;
    RegistrationGuard& operator=(const RegistrationGuard&) = delete;

    void Command(CommandId id, CommandHandler handler)
    {
        const CommandHandler before = TableEntry(id);
        undo_.push_back([id, before] { RegisterCommand(id, before); });
        RegisterCommand(id, handler);
    }
    void Interrupt(int id, InterruptHandler handler)
    {
        const InterruptHandler before = FindInterruptHandler(id);
        undo_.push_back([id, before] { RegisterInterrupt(id, before); });
        RegisterInterrupt(id, handler);
    }
    template <class Service>
    void Neighbour(Service* NeighbourServices::*member, Service* service)
    {
        Service* before = Neighbours().*member;
        undo_.push_back([member, before] { Neighbours().*member = before; });
        Neighbours().*member = service;
    }

private:
    // The handler the table itself holds for id: the lookup with no neighbour to fall back on.
    static CommandHandler TableEntry(CommandId id)
    {
        NeighbourServices& n = Neighbours();
        auto* annotation = std::exchange(n.annotation, nullptr);
        auto* wireCut = std::exchange(n.wireCut, nullptr);
        auto* milling = std::exchange(n.milling, nullptr);
        const CommandHandler held = FindCommandHandler(id);
        n.annotation = annotation;
        n.wireCut = wireCut;
        n.milling = milling;
        return held;
    }

    std::vector<std::function<void()>> undo_;
};
