/*
 * Loads an acquisition plug-in, has its FGInit fill one class record and drives the plug-in
 * through the callbacks in that record. Construction must succeed first: the operations
 * dereference m_class without a test, so callers ask loaded() before using them. open builds an
 * instance record, passes it through OpenRequest and Open and keeps it in m_records until close or
 * the destructor takes it out. Grabs fill the shared array m_last, which collect turns into copies
 * for the caller. The mutex guards the bookkeeping of instances, not m_last, and is not held
 * during callbacks.
 */
#include "HAcqHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Text parameters in fg point into texts, so both must live and die together. Records are held by
// unique_ptr, which keeps the address of fg fixed when m_records grows.
struct HAcqHost::Record {
    FGInstance fg{};
    std::vector<std::string> texts;
};

namespace {

// The process handle HALCON passes; the plug-in only hands it back.
Hproc_handle procHandle()
{
    static int proc;
    return &proc;
}

// A text is borrowed, not copied: the string behind text must outlive every use of the result. For
// numbers text is not read.
Hcpar toPar(const HAcqHost::Value& v, const std::string* text)
{
    Hcpar p{};
    p.type = v.type;
    if (v.type == HACQ_INT)
        p.par.l = v.l;
    else if (v.type == HACQ_REAL)
        p.par.d = v.d;
    else
        p.par.s = text->c_str();
    return p;
}

// Copies a text, since the pointer belongs to the plug-in. A null text becomes an empty string,
// and an unknown type is kept with zero values.
HAcqHost::Value fromPar(const Hcpar& p)
{
    HAcqHost::Value v;
    v.type = p.type;
    if (p.type == HACQ_INT)
        v.l = p.par.l;
    else if (p.type == HACQ_REAL)
        v.d = p.par.d;
    else if (p.type == HACQ_TEXT && p.par.s)
        v.s = p.par.s;
    return v;
}

} // namespace

HAcqHost::Value HAcqHost::Value::integer(int64_t v)
{
    Value r;
    r.type = HACQ_INT;
    r.l = v;
    return r;
}

HAcqHost::Value HAcqHost::Value::real(double v)
{
    Value r;
    r.type = HACQ_REAL;
    r.d = v;
    return r;
}

HAcqHost::Value HAcqHost::Value::text(const std::string& v)
{
    Value r;
    r.type = HACQ_TEXT;
    r.s = v;
    return r;
}

std::string HAcqHost::defaultLibrary()
{
    const char* bin = std::getenv("TQLV_BIN_DIR");
    if (bin && *bin)
        return std::string(bin) + "/libhAcqYVision.so";
    // readlink writes no terminator; the zeroed buffer and the byte held back supply one.
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    // "/opt/app/tool" has its last slash at 8, so nine characters, "/opt/app/", remain. With no
    // slash, npos + 1 wraps to 0 and the directory is empty.
    dir = dir.substr(0, dir.rfind('/') + 1);
    return dir + "libhAcqYVision.so";
}

HAcqHost::HAcqHost(const std::string& library)
{
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        m_error = e ? e : "cannot load " + library;
        return;
    }
    auto init = reinterpret_cast<FG_INIT>(dlsym(lib, "FGInit"));
    if (!init) {
        m_error = "no FGInit in " + library;
        return;
    }
    // One class record per process, as HALCON keeps one per interface.
    static FGClass fgClass;
    m_initCode = init(procHandle(), &fgClass);
    if (m_initCode != H_MSG_TRUE) {
        m_error = "FGInit answered " + std::to_string(m_initCode);
        return;
    }
    // Set last, so loaded() stays false after every early return above.
    m_class = &fgClass;
}

HAcqHost::~HAcqHost()
{
    // close takes the record out before it calls the plug-in, so the loop ends even when Close
    // reports an error.
    while (!m_records.empty())
        close(&m_records.back()->fg);
}

// On any failure *instance stays null and rec frees the record on return.
Herror HAcqHost::open(
    Instance* instance, const std::function<void(FGInstance&)>& adjust, const std::vector<Value>& generic)
{
    *instance = nullptr;
    auto rec = std::make_unique<Record>();
    FGInstance& fg = rec->fg;
    const FGClass& c = *m_class;
    fg.horizontal_resolution = c.horizontal_resolution;
    fg.vertical_resolution = c.vertical_resolution;
    fg.image_width = c.image_width;
    fg.image_height = c.image_height;
    fg.start_row = c.start_row;
    fg.start_col = c.start_col;
    fg.field = c.field;
    fg.bits_per_channel = c.bits_per_channel;
    std::memcpy(fg.color_space, c.color_space, sizeof fg.color_space);
    fg.gain = c.gain;
    fg.external_trigger = c.external_trigger;
    std::memcpy(fg.camera_type, c.camera_type, sizeof fg.camera_type);
    std::memcpy(fg.device, c.device, sizeof fg.device);
    fg.port = c.port;
    fg.line_in = c.line_in;
    // A single integer -1 stands in Generic unless adjust or the caller's list replaces it.
    fg.generic[0].type = HACQ_INT;
    fg.generic[0].par.l = -1;
    fg.num_generic = 1;
    if (adjust)
        adjust(fg);
    if (!generic.empty()) {
        // Values past the sixteenth are dropped: of 20 given, 16 reach the plug-in.
        const size_t n = std::min<size_t>(generic.size(), FG_MAX_GENERIC);
        // Without this reserve, growth could move the strings and leave earlier generic entries
        // pointing at freed text.
        rec->texts.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            rec->texts.push_back(generic[i].s);
            fg.generic[i] = toPar(generic[i], &rec->texts.back());
        }
        fg.num_generic = int(n);
    }
    // The slot is filled before Open, so the instance can already be found through it during that
    // call; a failed Open empties it again.
    FGInstance** slot = m_class->OpenRequest(procHandle(), &fg);
    if (!slot)
        return NoSlot;
    *slot = &fg;
    Herror code = m_class->Open(procHandle(), &fg);
    if (code != H_MSG_TRUE) {
        *slot = nullptr;
        return code;
    }
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    ++m_class->num_instances;
    *instance = &fg;
    m_records.push_back(std::move(rec));
    return code;
}

// Moving the record out under the lock lets one caller win: a second close of the same instance
// gets HACQ_E_FAILED. rec then keeps the instance alive through the plug-in's Close and frees it
// on return.
Herror HAcqHost::close(Instance instance)
{
    std::unique_ptr<Record> rec;
    {
        std::lock_guard<std::mutex> lock(m_recordsMutex);
        auto it = std::find_if(m_records.begin(), m_records.end(),
            [instance](const std::unique_ptr<Record>& r) { return &r->fg == instance; });
        if (it == m_records.end())
            return HACQ_E_FAILED;
        rec = std::move(*it);
        m_records.erase(it);
    }
    Herror code = m_class->Close(procHandle(), instance);
    // HALCON drops the instance whatever the plug-in answers.
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (auto& slot : m_class->instance)
        if (slot == instance)
            slot = nullptr;
    --m_class->num_instances;
    return code;
}

// Copies the pixels before releasing them. Afterwards the pixels address of a host-owned image
// serves only for comparison; its content is in bytes.
Herror HAcqHost::collect(Herror code, int count, std::vector<Image>* images)
{
    if (images)
        images->clear();
    if (code != H_MSG_TRUE)
        return code;
    // Bounded by the array as well as by count: a count of 5 still reads 3 entries.
    for (int i = 0; i < count && i < FG_MAX_IMAGES; ++i) {
        HAcqImage& h = m_last[i];
        if (images) {
            Image img;
            img.kind = h.kind;
            img.width = h.width;
            img.height = h.height;
            img.bits = h.num_bits;
            img.pixels = h.pixels;
            img.hostOwned = h.host_owned != 0;
            const auto* p = static_cast<const uint8_t*>(h.pixels);
            img.bytes.assign(p, p + h.size);
            images->push_back(std::move(img));
        }
        // HNewImage takes this memory from calloc, outside the ledger, so it goes back through
        // free and not HXFree. This happens even when the caller wants no images.
        if (h.host_owned)
            std::free(h.pixels);
    }
    return code;
}

Herror HAcqHost::grab(Instance instance, std::vector<Image>* images)
{
    // Clears the previous grab's entries, so one the plug-in leaves unfilled has null pixels and
    // size 0.
    std::memset(m_last, 0, sizeof m_last);
    int count = 0;
    Herror code = m_class->Grab(procHandle(), instance, m_last, &count);
    return collect(code, count, images);
}

Herror HAcqHost::grabStartAsync(Instance instance)
{
    return m_class->GrabStartAsync(procHandle(), instance, -1.0);
}

Herror HAcqHost::grabAsync(Instance instance, std::vector<Image>* images)
{
    std::memset(m_last, 0, sizeof m_last);
    int count = 0;
    Herror code = m_class->GrabAsync(procHandle(), instance, -1.0, m_last, &count);
    return collect(code, count, images);
}

Herror HAcqHost::set(Instance instance, const std::string& name, const std::vector<Value>& values)
{
    std::vector<Hcpar> pars;
    // The texts point into the caller's values, which outlast the call, so no copies are needed.
    for (const Value& v : values)
        pars.push_back(toPar(v, &v.s));
    return m_class->SetParam(
        procHandle(), instance, name.c_str(), pars.empty() ? nullptr : pars.data(), int(pars.size()));
}

Herror HAcqHost::set(Instance instance, const std::string& name, const Value& value)
{
    return set(instance, name, std::vector<Value>{value});
}

Herror HAcqHost::get(Instance instance, const std::string& name, std::vector<Value>* values)
{
    std::vector<Hcpar> pars(FG_MAX_PARAM);
    int count = 1;
    Herror code = m_class->GetParam(procHandle(), instance, name.c_str(), pars.data(), &count);
    values->clear();
    if (code == H_MSG_TRUE)
        for (int i = 0; i < count && i < FG_MAX_PARAM; ++i)
            values->push_back(fromPar(pars[size_t(i)]));
    return code;
}

// The value array is released here with HXFree, even after a failed query, so it must come from
// HXAlloc or its checked form. Its texts are copied first; the info text is copied but not freed.
Herror HAcqHost::info(int query, std::string* text, std::vector<Value>* values)
{
    char* info = nullptr;
    Hcpar* pars = nullptr;
    int count = 0;
    Herror code = m_class->Info(procHandle(), query, &info, &pars, &count);
    text->assign(info ? info : "");
    values->clear();
    if (code == H_MSG_TRUE && pars)
        for (int i = 0; i < count; ++i)
            values->push_back(fromPar(pars[i]));
    if (pars)
        HXFree(procHandle(), pars);
    return code;
}
