// The documents that describe the show say the same of it, name both of the Linux display
// systems, and pass the checkers Debian runs on them: mandoc's lint on every manual page and
// AppStream's validator on the metainfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kSource = EMBERSPIRE_SOURCE_DIR;

// The show, as every document that describes it words it.
const char* const kShow =
    "Up to six dragons fly over a dark city, steer round its towers, switch between four "
    "behaviours (flapping flight, gliding, a slow smoke-breathing flight and a smoke-breathing "
    "hover), breathe puffs of fiery smoke and may trail fading red ribbons, while the camera cuts "
    "between five viewpoints. Grey fog or a green, gloomy sky dome hides the distance.";

const char* const kManualPages[] = {"resources/emberspire.6", "resources/emberspire-config.6",
                                    "resources/emberspire-headless.6", "resources/kvrpack.1"};

std::string readSource(const std::string& path) {
    std::ifstream file(kSource + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The words of a document as a reader sees them: roff's escaped dashes and zero-width marks
// undone, every run of blanks and line ends one space.
std::string words(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\-") == 0) {
            out += '-';
            ++i;
        } else if (text.compare(i, 2, "\\&") == 0) {
            ++i;
        } else if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Runs a command; its exit status, with its output in output.
int run(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const char* tool) {
    std::string output;
    return run(std::string("command -v ") + tool, output) == 0;
}

TEST(Documents, DescribeTheShowAlike) {
    for (const char* path :
         {"README.md", "resources/emberspire.xml", "resources/emberspire.6",
          "resources/emberspire-headless.6", "resources/org.tarnwick.Emberspire.metainfo.xml",
          "packaging/debian/copyright", "packaging/debian/control.in"}) {
        const std::string text = words(readSource(path));
        ASSERT_FALSE(text.empty()) << path;
        EXPECT_NE(text.find(kShow), std::string::npos) << path << " describes the show otherwise";
    }
}

TEST(Documents, NameWaylandBesideX11) {
    for (const char* path : {"resources/org.tarnwick.Emberspire.metainfo.xml",
                             "packaging/debian/copyright", "resources/emberspire.6"})
        EXPECT_NE(readSource(path).find("Wayland"), std::string::npos) << path;
    // GLX is X11's alone: a page that names it names Wayland's EGL too.
    for (const char* page : kManualPages) {
        const std::string text = words(readSource(page));
        if (text.find("GLX") != std::string::npos) {
            EXPECT_NE(text.find("EGL on Wayland"), std::string::npos) << page;
        }
    }
}

TEST(Documents, ManualPagesPassMandocLint) {
    if (!haveTool("mandoc")) GTEST_SKIP() << "mandoc is not installed";
    for (const char* page : kManualPages) {
        std::string output;
        EXPECT_EQ(run("mandoc -T lint '" + kSource + "/" + page + "'", output), 0) << page << ":\n"
                                                                                   << output;
    }
}

TEST(Documents, MetainfoPassesThePedanticValidator) {
    if (!haveTool("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
    std::string output;
    EXPECT_EQ(run("appstreamcli validate --pedantic --no-net '" + kSource +
                      "/resources/org.tarnwick.Emberspire.metainfo.xml'",
                  output),
              0)
        << output;
}

}  // namespace
