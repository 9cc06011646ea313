#include "app/worker_stop.h"

#include "net/account.h"
#include "online/presence.h"

namespace chess {

void WorkerStop::stop() {
    if (stopped_) return;
    stopped_ = true;
    account_.beginStop();
    services_.inbox->stop();
    services_.online->stop();
    presence_.stop();  // after the feeds, so that its sign-out is the last request the service sees
    account_.stop();
}

}  // namespace chess
