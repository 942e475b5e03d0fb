// The HALCON services an acquisition plug-in calls: allocation with a ledger,
// locks that report misuse instead of hanging, error and spy reports.
#include "HAcqInterface.h"
#include "HAcqServiceState.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

int HTraceMemory = 0;
int HDoLowError = 0;

namespace {

// Guard bytes on each side of a block. At 16 they also keep the caller's pointer on a 16-byte
// boundary whenever malloc's block is on one.
const size_t kGuard = 16;
const unsigned char kGuardByte = 0xA5;

// size is what the caller asked for, without the guards; release needs it to find the rear guard.
struct Allocation {
    size_t size;
    std::string file;
    int line;
};

// owner names the holding thread, and a default id means free. It is atomic because threads that
// do not hold the mutex read it too.
struct HostMutex {
    std::mutex mutex;
    std::atomic<std::thread::id> owner{std::thread::id()};
};

// lock guards all the other members. It is not recursive, so a function holding it must not call a
// helper that takes it.
struct State {
    std::mutex lock;
    // Keyed by the pointer the caller got, which lies kGuard bytes into the malloc block.
    std::map<unsigned char*, Allocation> ledger;
    size_t bytes = 0;
    size_t allocations = 0;
    size_t checked = 0;
    size_t failAt = 0;
    int guardFaults = 0;
    int unknownFrees = 0;
    int mutexFaults = 0;
    std::set<HostMutex*> mutexes;
    std::vector<HAcqServiceState::ErrorRecord> errors;
    std::vector<std::string> spy;
    std::vector<std::string> messages;
    bool spyOn = false;
    Herror processErrAnswer = H_MSG_TRUE;
    std::map<int, int64_t> globals;
    std::vector<int64_t> globalAtImage;
    int cpuCache = 16;
};

// Built on first use, so services called while other statics are being initialised find it ready.
State& state()
{
    static State s;
    return s;
}

// Lays out guard, caller's bytes, guard, and enters the block in the ledger. On failure *pointer
// is null, provided pointer itself is not.
Herror allocate(size_t size, const char* file, int line, void** pointer)
{
    if (!pointer)
        return HACQ_E_MEMORY;
    *pointer = nullptr;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // Counted before anything can fail, so refused allocations are included.
    ++s.allocations;
    // A countdown: with failAt at 3, two requests pass, the third brings it to 0 and fails, and
    // later ones pass because 0 means off.
    if (s.failAt) {
        if (--s.failAt == 0)
            return HACQ_E_MEMORY;
    }
    // For 100 bytes this takes 132: the caller's part starts at offset 16 and the rear guard at
    // 116.
    auto* block = static_cast<unsigned char*>(std::malloc(size + 2 * kGuard));
    if (!block)
        return HACQ_E_MEMORY;
    std::memset(block, kGuardByte, kGuard);
    std::memset(block + kGuard + size, kGuardByte, kGuard);
    unsigned char* user = block + kGuard;
    s.ledger[user] = Allocation{size, file ? file : "", line};
    s.bytes += size;
    *pointer = user;
    return H_MSG_TRUE;
}

bool guardIntact(const unsigned char* p)
{
    for (size_t i = 0; i < kGuard; ++i)
        if (p[i] != kGuardByte)
            return false;
    return true;
}

// Null is accepted and does nothing. Other pointers are looked up before any memory is touched, so
// an unknown one is counted and left alone.
Herror release(void* pointer)
{
    if (!pointer)
        return H_MSG_TRUE;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    auto* user = static_cast<unsigned char*>(pointer);
    auto it = s.ledger.find(user);
    // A second free of a block also ends here while its address is not in use again, because the
    // first one erased the entry.
    if (it == s.ledger.end()) {
        ++s.unknownFrees;
        return HACQ_E_MEMORY_UNKNOWN;
    }
    const size_t size = it->second.size;
    // The guards must be read before the block is freed. A damaged block is still freed and leaves
    // the ledger; only the answer differs.
    const bool intact = guardIntact(user - kGuard) && guardIntact(user + size);
    s.bytes -= size;
    s.ledger.erase(it);
    std::free(user - kGuard);
    if (!intact) {
        ++s.guardFaults;
        return HACQ_E_MEMORY_GUARD;
    }
    return H_MSG_TRUE;
}

// Compares the handle with the registered addresses before anyone dereferences it, so a null or
// destroyed lock counts as a fault. The state lock is released on return, which lets callers take
// it again.
HostMutex* liveMutex(H_pthread_mutex_t* mutex)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (!mutex || !*mutex || !s.mutexes.count(static_cast<HostMutex*>(*mutex))) {
        ++s.mutexFaults;
        return nullptr;
    }
    return static_cast<HostMutex*>(*mutex);
}

// Takes the state lock, so it must not be called with that lock held.
void noteMutexFault()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    ++s.mutexFaults;
}

} // namespace

extern "C" {

Herror HXAlloc(Hproc_handle, size_t size, void** pointer)
{
    return allocate(size, nullptr, 0, pointer);
}

Herror HXFree(Hproc_handle, void* pointer)
{
    return release(pointer);
}

Herror HXAllocMemCheck(Hproc_handle, size_t size, const char* file, int line, void** pointer)
{
    {
        // The inner scope ends this lock before allocate takes the same one; holding it on would
        // deadlock.
        std::lock_guard<std::mutex> lock(state().lock);
        ++state().checked;
    }
    return allocate(size, file, line, pointer);
}

Herror HXFreeMemCheck(Hproc_handle, void* pointer, const char*, int)
{
    {
        std::lock_guard<std::mutex> lock(state().lock);
        ++state().checked;
    }
    return release(pointer);
}

Herror HpThreadMutexInit(H_pthread_mutex_t* mutex)
{
    if (!mutex) {
        noteMutexFault();
        return HACQ_E_MUTEX;
    }
    auto* m = new HostMutex;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // Registration is what makes liveMutex accept the handle later.
    s.mutexes.insert(m);
    *mutex = m;
    return H_MSG_TRUE;
}

Herror HpThreadMutexDestroy(H_pthread_mutex_t* mutex)
{
    HostMutex* m = liveMutex(mutex);
    if (!m)
        return HACQ_E_MUTEX;
    // True for a lock held by any thread, the caller included.
    if (m->owner.load() != std::thread::id()) {
        noteMutexFault(); // destroying a held lock
        return HACQ_E_MUTEX;
    }
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.lock);
        // Unregistered before the delete, so a later call with a copy of the handle is refused
        // instead of reaching freed memory.
        s.mutexes.erase(m);
    }
    delete m;
    *mutex = nullptr;
    return H_MSG_TRUE;
}

Herror HpThreadMutexLock(H_pthread_mutex_t* mutex)
{
    HostMutex* m = liveMutex(mutex);
    if (!m)
        return HACQ_E_MUTEX;
    // Reliable without holding the mutex: only this thread stores its own id, and it clears it
    // when unlocking.
    if (m->owner.load() == std::this_thread::get_id()) {
        noteMutexFault(); // a second lock by the holder would hang
        return HACQ_E_MUTEX;
    }
    // The state lock is not held while waiting here. The holder needs it to unlock, so keeping it
    // would block both threads.
    m->mutex.lock();
    m->owner.store(std::this_thread::get_id());
    return H_MSG_TRUE;
}

Herror HpThreadMutexUnlock(H_pthread_mutex_t* mutex)
{
    HostMutex* m = liveMutex(mutex);
    if (!m)
        return HACQ_E_MUTEX;
    if (m->owner.load() != std::this_thread::get_id()) {
        noteMutexFault(); // not held by this thread
        return HACQ_E_MUTEX;
    }
    // Cleared before the unlock; afterwards it could wipe out the id the next holder has just
    // stored.
    m->owner.store(std::thread::id());
    m->mutex.unlock();
    return H_MSG_TRUE;
}

// Records the report and answers with the value set by setProcessErrAnswer, not with result.
Herror HProcessErr(const char* call, Herror result, int line, const char* file)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.errors.push_back({call ? call : "", result, line, file ? file : ""});
    return s.processErrAnswer;
}

bool IOGetSpyProcCallSwitch(void)
{
    std::lock_guard<std::mutex> lock(state().lock);
    return state().spyOn;
}

// Records the call whether or not the spy switch is on; callers are expected to ask the switch
// themselves.
void IOSpyProcCall(const char* call, int, const char*)
{
    std::lock_guard<std::mutex> lock(state().lock);
    state().spy.push_back(call ? call : "");
}

void IOPrintErrorMessage(const char* text)
{
    std::lock_guard<std::mutex> lock(state().lock);
    state().messages.push_back(text ? text : "");
}

// Writes the defaults in a fixed order, so v needs room for FG_NUM_DEFAULTS entries. The class
// texts are handed out as pointers into c and follow its lifetime and later changes.
Herror HFgGetDefaults(Hproc_handle, const FGClass* c, Hcpar* v, int* num)
{
    if (!c || !v || !num)
        return HACQ_E_FAILED;
    auto integer = [](Hcpar& p, int64_t value) {
        p.type = HACQ_INT;
        p.par.l = value;
    };
    auto text = [](Hcpar& p, const char* value) {
        p.type = HACQ_TEXT;
        p.par.s = value;
    };
    integer(v[0], c->horizontal_resolution);
    integer(v[1], c->vertical_resolution);
    integer(v[2], c->image_width);
    integer(v[3], c->image_height);
    integer(v[4], c->start_row);
    integer(v[5], c->start_col);
    integer(v[6], c->field);
    integer(v[7], c->bits_per_channel);
    text(v[8], c->color_space);
    v[9].type = HACQ_REAL;
    v[9].par.d = c->gain;
    text(v[10], c->external_trigger ? "true" : "false");
    text(v[11], c->camera_type);
    text(v[12], c->device);
    integer(v[13], c->port);
    integer(v[14], c->line_in);
    *num = FG_NUM_DEFAULTS;
    return H_MSG_TRUE;
}

Herror HNewImage(Hproc_handle, HAcqImage* image, int kind, int width, int height)
{
    if (!image || (kind != HACQ_BYTE_IMAGE && kind != HACQ_UINT2_IMAGE) || width <= 0 || height <= 0)
        return HACQ_E_FAILED;
    {
        std::lock_guard<std::mutex> lock(state().lock);
        // Noted before the allocation, so an image that then fails for lack of memory is listed
        // too. A variable not set before reads as 0.
        state().globalAtImage.push_back(state().globals[64]);
    }
    // Widened before multiplying, so large sizes do not overflow int. 640 by 480 with two-byte
    // pixels gives 614400 bytes.
    const size_t bytes = size_t(width) * size_t(height) * (kind == HACQ_UINT2_IMAGE ? 2 : 1);
    // Zeroed memory outside the ledger: liveAllocations and liveBytes do not show it.
    void* pixels = std::calloc(bytes, 1);
    if (!pixels)
        return HACQ_E_MEMORY;
    image->kind = kind;
    image->width = width;
    image->height = height;
    image->num_bits = kind == HACQ_UINT2_IMAGE ? 16 : 8;
    image->pixels = pixels;
    image->size = bytes;
    image->host_owned = 1;
    return H_MSG_TRUE;
}

// Wraps the caller's pixels without copying, so they must stay valid while the image is used. The
// take-over argument is ignored, and host_owned 0 keeps the host from freeing them.
Herror HNewImagePtr(Hproc_handle, HAcqImage* image, int kind, int width, int height, void* pixels, int)
{
    if (!image || !pixels || (kind != HACQ_BYTE_IMAGE && kind != HACQ_UINT2_IMAGE) || width <= 0 || height <= 0)
        return HACQ_E_FAILED;
    image->kind = kind;
    image->width = width;
    image->height = height;
    image->num_bits = kind == HACQ_UINT2_IMAGE ? 16 : 8;
    image->pixels = pixels;
    image->size = size_t(width) * size_t(height) * (kind == HACQ_UINT2_IMAGE ? 2 : 1);
    image->host_owned = 0;
    return H_MSG_TRUE;
}

Herror HAccessGlVar(Hproc_handle, int variable, int mode, int64_t* value)
{
    if (!value)
        return HACQ_E_FAILED;
    std::lock_guard<std::mutex> lock(state().lock);
    // Every mode other than 1 writes.
    if (mode == 1)
        *value = state().globals[variable];
    else
        state().globals[variable] = *value;
    return H_MSG_TRUE;
}

int HGVGet_CPUCache(int)
{
    std::lock_guard<std::mutex> lock(state().lock);
    return state().cpuCache;
}

} // extern "C"

namespace HAcqServiceState {

// Expands to a declaration and a return, so it must be the body of a function. The result is
// copied out before the guard unlocks, which gives callers a snapshot.
#define LOCKED(expr)                                                                                                   \
    std::lock_guard<std::mutex> guard(state().lock);                                                                   \
    return expr

size_t liveAllocations()
{
    LOCKED(state().ledger.size());
}
size_t liveBytes()
{
    LOCKED(state().bytes);
}
size_t allocationCount()
{
    LOCKED(state().allocations);
}
size_t checkedCalls()
{
    LOCKED(state().checked);
}
int guardFaults()
{
    LOCKED(state().guardFaults);
}
int unknownFrees()
{
    LOCKED(state().unknownFrees);
}
int mutexFaults()
{
    LOCKED(state().mutexFaults);
}
int liveMutexes()
{
    LOCKED(int(state().mutexes.size()));
}
std::vector<ErrorRecord> processErrors()
{
    LOCKED(state().errors);
}
std::vector<std::string> spyCalls()
{
    LOCKED(state().spy);
}
std::vector<std::string> messages()
{
    LOCKED(state().messages);
}
std::vector<int64_t> globalAtImageCreation()
{
    LOCKED(state().globalAtImage);
}
int64_t globalVariable(int variable)
{
    LOCKED(state().globals[variable]);
}

#undef LOCKED

// Replaces a countdown still running.
void failAllocation(size_t nth)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().failAt = nth;
}

void setSpy(bool on)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().spyOn = on;
}

void setProcessErrAnswer(Herror answer)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().processErrAnswer = answer;
}

void setGlobalVariable(int variable, int64_t value)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().globals[variable] = value;
}

void setCpuCache(int value)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().cpuCache = value;
}

// Also cancels a pending allocation failure. Allocation totals, live locks, global variables, the
// spy switch and the HProcessErr answer stay as they are.
void clearRecords()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.errors.clear();
    s.spy.clear();
    s.messages.clear();
    s.globalAtImage.clear();
    s.guardFaults = 0;
    s.unknownFrees = 0;
    s.mutexFaults = 0;
    s.failAt = 0;
}

} // namespace HAcqServiceState
