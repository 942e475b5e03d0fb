// The ffmpeg program recording raw frames fed through a pipe, with the recorder's codec,
// bit rate and key-frame spacing: the baseline of the recording benches.
#ifndef FFMPEGRECORDING_H
#define FFMPEGRECORDING_H

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace FfmpegRecording {

// count frames, taken from frames in turn, as Mono8 ("gray") or BayerRG8 ("bayer_rggb8")
// into path (AVI: MPEG-4, MP4: H.264 superfast), on every thread the process may use.
inline bool record(bool mono, bool avi, int width, int height, uint32_t kbit, int gop,
    const std::vector<std::vector<uint8_t>>& frames, int count, const std::string& path)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt",
        mono ? "gray" : "bayer_rggb8", "-s", size, "-r", "25", "-i", "pipe:0", "-an", "-c:v",
        avi ? "mpeg4" : "libx264", "-b:v", std::to_string(kbit) + "k", "-g", std::to_string(gop), "-pix_fmt",
        "yuv420p", "-threads", "0"};
    if (!avi) {
        args.push_back("-preset");
        args.push_back("superfast");
    }
    args.push_back("-y");
    args.push_back(path);

    int fds[2];
    if (frames.empty() || pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[0], 0);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        const auto& f = frames[size_t(i) % frames.size()];
        size_t done = 0;
        while (ok && done < f.size()) {
            const ssize_t n = write(fds[1], f.data() + done, f.size() - done);
            ok = n > 0;
            done += n > 0 ? size_t(n) : 0;
        }
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(path.c_str());
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Restricts this process (and the encoder threads and children it starts) to the first
// n of the processors it may use; 0 keeps them all. Returns the count in force.
inline int useCores(int n)
{
    static cpu_set_t all;
    static const bool saved = sched_getaffinity(0, sizeof all, &all) == 0;
    if (!saved)
        return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &all))
            continue;
        if (n > 0 && taken == n)
            break;
        CPU_SET(c, &set);
        ++taken;
    }
    sched_setaffinity(0, sizeof set, &set);
    return taken;
}

} // namespace FfmpegRecording

#endif // FFMPEGRECORDING_H
