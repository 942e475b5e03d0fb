// Drives an acquisition plug-in from the command line, one line per step:
//   HAcqHostRun open Device=0 ColorSpace=rgb grab save=shot.ppm get Width close
#include "HAcqHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Also printed for an unknown step, and for a set, get or info that ends the command line without
// its argument.
void usage()
{
    std::puts("usage: HAcqHostRun [lib=PATH] step...\n"
              "  open [Device=T] [ColorSpace=T] [BitsPerChannel=N] [Generic=T]\n"
              "  grab [save=FILE.pgm|.ppm]   grab_async [save=...]   start_async\n"
              "  set NAME=VALUE (NAME=\"90\" passes text)   get NAME   info QUERY   close");
}

// Numbers become integers or reals; a value in double quotes stays text.
HAcqHost::Value parseValue(const std::string& text)
{
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing quote. "90" in quotes becomes the text 90, while a bare 90 becomes an integer below.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return HAcqHost::Value::text(text.substr(1, text.size() - 2));
    char* end = nullptr;
    const long long i = std::strtoll(text.c_str(), &end, 10);
    // The number counts only if the parse used up the whole string: 1.5 stops at the point and
    // falls through to the real parse. An empty string would pass the end test too, so it is
    // excluded by name and ends up as text.
    if (!text.empty() && *end == 0)
        return HAcqHost::Value::integer(i);
    // This takes what the decimal integer parse left over, such as 1e3, and also 0x10, which
    // becomes the real 16.
    const double d = std::strtod(text.c_str(), &end);
    if (!text.empty() && *end == 0)
        return HAcqHost::Value::real(d);
    return HAcqHost::Value::text(text);
}

// Joins the values with commas; an empty list gives an empty string. Text is quoted, so the
// integer 90 and the text "90" can be told apart in the output.
std::string show(const std::vector<HAcqHost::Value>& values)
{
    std::string out;
    for (const auto& v : values) {
        if (!out.empty())
            out += ", ";
        if (v.type == HACQ_INT)
            out += std::to_string(v.l);
        else if (v.type == HACQ_REAL)
            out += std::to_string(v.d);
        else
            out += "\"" + v.s + "\"";
    }
    return out;
}

// PGM for one image, PPM for three planes; 16-bit images keep their high byte.
bool save(const std::string& path, const std::vector<HAcqHost::Image>& images)
{
    // Returning before the stream is opened means that no empty file is left behind.
    if (images.empty())
        return false;
    const auto& first = images[0];
    // The first image sets the size for all planes, so the three planes of a colour image must
    // have equal dimensions.
    const size_t pixels = size_t(first.width) * size_t(first.height);
    // Any count other than three writes the first image alone, as grey.
    const bool colour = images.size() == 3;
    // If the file cannot be opened, the stream is in a failed state, the writes below do nothing
    // and the result is false.
    std::ofstream out(path, std::ios::binary);
    out << (colour ? "P6" : "P5") << "\n" << first.width << " " << first.height << "\n255\n";
    // The planes are separate images, but PPM wants them interleaved: pixel 0 takes byte 0 of
    // images 0, 1 and 2, then pixel 1 follows.
    for (size_t i = 0; i < pixels; ++i)
        for (size_t c = 0; c < (colour ? 3u : 1u); ++c) {
            const auto& img = images[c];
            // A 16-bit sample i lies in bytes 2i and 2i + 1, low byte first, so 0x0ABC is written
            // as 0x0A.
            const char byte = img.kind == HACQ_UINT2_IMAGE ? char(img.bytes[2 * i + 1]) : char(img.bytes[i]);
            out.put(byte);
        }
    return bool(out);
}

} // namespace

// Runs the steps in order and goes on after one that fails. The exit code is 0 when every step
// returned H_MSG_TRUE, 2 when at least one did not, and 1 for wrong usage or a library that does
// not load.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        usage();
        return args.empty() ? 1 : 0;
    }
    size_t at = 0;
    std::string library = HAcqHost::defaultLibrary();
    // Recognised only as the first argument; anywhere later it would be read as an option or as an
    // unknown step.
    if (args[0].compare(0, 4, "lib=") == 0) {
        library = args[0].substr(4);
        at = 1;
    }
    HAcqHost host(library);
    if (!host.loaded()) {
        std::printf("load: %s\n", host.error().c_str());
        return 1;
    }
    HAcqHost::Instance instance = nullptr;
    int failures = 0;
    // Collects NAME=VALUE arguments from the current position and moves the shared index past
    // them, so "open Device=0 grab" stops at grab. The split is at the first equals sign, which
    // lets a value contain more of them.
    auto options = [&](std::vector<std::pair<std::string, std::string>>* out) {
        while (at < args.size() && args[at].find('=') != std::string::npos) {
            const size_t eq = args[at].find('=');
            out->emplace_back(args[at].substr(0, eq), args[at].substr(eq + 1));
            ++at;
        }
    };
    while (at < args.size()) {
        const std::string step = args[at++];
        std::vector<std::pair<std::string, std::string>> opts;
        Herror code = H_MSG_TRUE;
        std::string detail;
        if (step == "open") {
            options(&opts);
            std::vector<HAcqHost::Value> generic;
            // Generic may be repeated; each one adds a text value in command-line order, even if
            // it looks like a number.
            for (const auto& o : opts)
                if (o.first == "Generic")
                    generic.push_back(HAcqHost::Value::text(o.second));
            code = host.open(
                &instance,
                [&](FGInstance& fg) {
                    // Options are applied in order, so a repeated name ends with its last value.
                    // Text too long for its field is cut to fit, and other names are skipped.
                    for (const auto& o : opts) {
                        if (o.first == "Device")
                            std::snprintf(fg.device, sizeof fg.device, "%s", o.second.c_str());
                        else if (o.first == "ColorSpace")
                            std::snprintf(fg.color_space, sizeof fg.color_space, "%s", o.second.c_str());
                        else if (o.first == "BitsPerChannel")
                            fg.bits_per_channel = std::atoi(o.second.c_str());
                    }
                },
                generic);
            // The instance is read only after a successful open, since it may still be null
            // otherwise.
            if (code == H_MSG_TRUE)
                detail = std::string("device \"") + instance->device + "\" " + std::to_string(instance->image_width)
                    + " x " + std::to_string(instance->image_height);
        } else if (step == "grab" || step == "grab_async") {
            // The options are consumed before the grab, whatever its outcome; a save= left behind
            // would be taken for the next step and end the run.
            options(&opts);
            std::vector<HAcqHost::Image> images;
            code = step == "grab" ? host.grab(instance, &images) : host.grabAsync(instance, &images);
            if (code == H_MSG_TRUE && !images.empty()) {
                detail = std::to_string(images.size()) + " image(s) " + std::to_string(images[0].width) + " x "
                    + std::to_string(images[0].height) + ", " + std::to_string(images[0].bits) + " bit";
                for (const auto& o : opts)
                    if (o.first == "save")
                        detail += save(o.second, images) ? ", saved " + o.second : ", cannot save " + o.second;
            }
        } else if (step == "start_async") {
            code = host.grabStartAsync(instance);
        } else if (step == "set" && at < args.size()) {
            const std::string kv = args[at++];
            const size_t eq = kv.find('=');
            // A name without an equals sign is set with an empty value list, which differs from
            // NAME= with its one empty text value.
            if (eq == std::string::npos)
                code = host.set(instance, kv, std::vector<HAcqHost::Value>());
            else
                code = host.set(instance, kv.substr(0, eq), parseValue(kv.substr(eq + 1)));
            detail = kv;
        } else if (step == "get" && at < args.size()) {
            std::vector<HAcqHost::Value> values;
            const std::string name = args[at++];
            code = host.get(instance, name, &values);
            detail = name + " = " + show(values);
        } else if (step == "info" && at < args.size()) {
            std::string text;
            std::vector<HAcqHost::Value> values;
            code = host.info(std::atoi(args[at++].c_str()), &text, &values);
            detail = text + " " + show(values);
        } else if (step == "close") {
            code = host.close(instance);
            // Later steps then get null rather than the closed instance, and another open can
            // follow.
            instance = nullptr;
        } else {
            // This ends the run at once, though the steps before it have already been carried out.
            usage();
            return 1;
        }
        if (code != H_MSG_TRUE)
            ++failures;
        std::printf("%s: %d%s%s\n", step.c_str(), code, detail.empty() ? "" : " ", detail.c_str());
    }
    // std::_Exit does not flush the stdio buffers, so without this the lines could be lost when
    // the output goes to a pipe or a file.
    std::fflush(stdout);
    // The plug-in stays loaded; its camera layer's threads end with the process.
    std::_Exit(failures ? 2 : 0);
}
