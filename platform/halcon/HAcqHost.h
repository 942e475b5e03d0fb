// A small HALCON stand-in that loads an acquisition plug-in and drives its
// callbacks as HALCON's operators would: open, grab, parameters, info, close.
#ifndef HACQHOST_H
#define HACQHOST_H

#include "HAcqInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HACQ_EXPORT HAcqHost
{
public:
    // A value as the host keeps it: texts are copied out of the plug-in.
    struct Value {
        int type = HACQ_INT;
        int64_t l = 0;
        double d = 0;
        std::string s;
        static Value integer(int64_t v);
        static Value real(double v);
        static Value text(const std::string& v);
    };
    // A grabbed image with a copy of its pixels; pixels is the address the
    // plug-in gave (the ring buffer itself for volatile images).
    struct Image {
        int kind = 0;
        int width = 0;
        int height = 0;
        int bits = 0;
        const void* pixels = nullptr;
        bool hostOwned = true;
        std::vector<uint8_t> bytes;
    };
    using Instance = FGInstance*;
    // Answer of open when the plug-in gives no slot.
    static const Herror NoSlot = -1;

    // Loads the plug-in (never unloaded: the camera layer in it runs threads).
    explicit HAcqHost(const std::string& library = defaultLibrary());
    ~HAcqHost();
    HAcqHost(const HAcqHost&) = delete;
    HAcqHost& operator=(const HAcqHost&) = delete;

    // $TQLV_BIN_DIR/libhAcqYVision.so, or beside the program.
    static std::string defaultLibrary();
    bool loaded() const { return m_class != nullptr; }
    const std::string& error() const { return m_error; }
    const FGClass& fgClass() const { return *m_class; }
    Herror initCode() const { return m_initCode; }

    // Class defaults, then adjust, then the Generic values.
    Herror open(Instance* instance, const std::function<void(FGInstance&)>& adjust = {},
        const std::vector<Value>& generic = {});
    Herror close(Instance instance);
    Herror grab(Instance instance, std::vector<Image>* images);
    Herror grabStartAsync(Instance instance);
    Herror grabAsync(Instance instance, std::vector<Image>* images);
    Herror set(Instance instance, const std::string& name, const std::vector<Value>& values);
    Herror set(Instance instance, const std::string& name, const Value& value);
    Herror get(Instance instance, const std::string& name, std::vector<Value>* values);
    Herror info(int query, std::string* text, std::vector<Value>* values);
    // Image arrays the plug-in's last grab gave, raw (volatile pointers).
    const HAcqImage* lastImages() const { return m_last; }

private:
    struct Record;
    Herror collect(Herror code, int count, std::vector<Image>* images);
    std::mutex m_recordsMutex; // opens and closes may come from several threads
    std::vector<std::unique_ptr<Record>> m_records;
    FGClass* m_class = nullptr;
    Herror m_initCode = 0;
    std::string m_error;
    HAcqImage m_last[FG_MAX_IMAGES] = {};
};

#endif // HACQHOST_H
