// The SIGBUS guard for reads through shared mappings. One process-wide handler, installed at
// the first guarded read, serves every thread: each thread names the range it is reading in
// a thread-local slot for the length of the copy. A fault outside that range (or in a thread
// reading nothing) goes on to the handler that was installed before, or to the default
// action, exactly as if the guard were not there.
#include "engine/cut_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace db {

namespace {

struct Guard {
    const char* lo;
    const char* hi;
    bool store;  // the replacement page must take the store that faulted
    volatile sig_atomic_t faulted;
};

// initial-exec: the handler reads the slot without any call that could allocate it.
__attribute__((tls_model("initial-exec"))) thread_local Guard* tGuard = nullptr;

struct sigaction gPrevious {};
uintptr_t gPageMask = 0;

void onSigbus(int sig, siginfo_t* info, void* context) {
    Guard* g = tGuard;
    const char* at = static_cast<const char*>(info->si_addr);
    if (g && info->si_code > 0 && at >= g->lo && at < g->hi) {
        // A zero page in place of the lost one lets the faulting copy finish; the caller
        // sees `faulted` and reads the bytes another way.
        void* page = reinterpret_cast<void*>(uintptr_t(at) & gPageMask);
        const int prot = g->store ? PROT_READ | PROT_WRITE : PROT_READ;
        if (::mmap(page, ~gPageMask + 1, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g->faulted = 1;
            return;
        }
    }
    if (gPrevious.sa_flags & SA_SIGINFO) {
        gPrevious.sa_sigaction(sig, info, context);
        return;
    }
    if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(sig);
        return;
    }
    // The default action: a fault happens again when the handler returns, a signal sent by
    // kill() is sent again.
    ::signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) {
        ::raise(SIGBUS);
    }
}

void installOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        gPageMask = ~(uintptr_t(::sysconf(_SC_PAGESIZE)) - 1);
        struct sigaction sa {};
        sa.sa_sigaction = onSigbus;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, &gPrevious);
    });
}

/// Names [lo, hi) as the range this thread reads (or stores into) for the guard's lifetime.
class Reading {
  public:
    Reading(const void* lo, const void* hi, bool store = false)
        : g_{static_cast<const char*>(lo), static_cast<const char*>(hi), store, 0} {
        installOnce();
        tGuard = &g_;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~Reading() {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        tGuard = nullptr;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    bool faulted() const {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return g_.faulted != 0;
    }

  private:
    Guard g_;
};

}  // namespace

bool guardedCopy(void* dst, const void* src, size_t n, const void* lo, const void* hi) {
    Reading reading(lo, hi);
    std::memcpy(dst, src, n);
    return !reading.faulted();
}

bool guardedWrite(void* dst, const void* src, size_t n, const void* lo, const void* hi) {
    Reading storing(lo, hi, true);
    std::memcpy(dst, src, n);
    return !storing.faulted();
}

bool guardedLoad32(uint32_t& value, const void* src, const void* lo, const void* hi) {
    Reading reading(lo, hi);
    value = __atomic_load_n(static_cast<const uint32_t*>(src), __ATOMIC_ACQUIRE);
    return !reading.faulted();
}

bool guardedStore32(void* dst, uint32_t value, const void* lo, const void* hi) {
    Reading storing(lo, hi, true);
    __atomic_store_n(static_cast<uint32_t*>(dst), value, __ATOMIC_RELEASE);
    return !storing.faulted();
}

}  // namespace db
