// What the processor offers, asked once: the media layer's vector forms pick by it.
#ifndef MPCPU_P_H
#define MPCPU_P_H

#if defined(__x86_64__) || defined(__i386__)
namespace MpCpu {

inline bool hasSsse3()
{
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}

inline bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

} // namespace MpCpu
#endif

#endif
