#pragma once

#include "app/online_wiring.h"

namespace chess {

namespace net {
class Account;
class Presence;
}  // namespace net

// Stops the network workers of a window run in one order on every way out of it, an exception
// included: the account's requests end first, so that no worker waits on the login realm for a
// renewal; then the events feed, the online client, the presence with its sign-out, and last the
// account's worker, which a logout may have waiting for that sign-out. Held after the workers it
// stops, so that it stops them before any of them is destroyed.
class WorkerStop {
public:
    WorkerStop(net::Account& account, net::Presence& presence, OnlineServices& services)
        : account_(account), presence_(presence), services_(services) {}
    ~WorkerStop() { stop(); }
    WorkerStop(const WorkerStop&) = delete;
    WorkerStop& operator=(const WorkerStop&) = delete;

    // Once; later calls do nothing.
    void stop();

private:
    net::Account& account_;
    net::Presence& presence_;
    OnlineServices& services_;
    bool stopped_ = false;
};

}  // namespace chess
