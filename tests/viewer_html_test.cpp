// The web page of a callers bulletin as a browser shows it: the built
// viewer's page opened in headless Chromium, its screenshot decoded, and the
// title found in row 2, centred, in yellow on black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/vespera_child.h"
#include "viewer/display_view.h"

namespace {

namespace fs = std::filesystem;

// The first file of that name in a directory of PATH that may be run;
// empty when there is none.
fs::path OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path candidate =
        fs::path(end > start ? dirs.substr(start, end - start) : ".") / program;
    std::error_code error;
    const fs::perms bits = fs::status(candidate, error).permissions();
    if (!error && fs::is_regular_file(candidate, error) &&
        (bits & fs::perms::others_exec) != fs::perms::none) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

// PNG (8-bit RGB or RGBA, not interlaced) to binary PPM, with nothing but
// Python's standard library.
const char* const PngToPpm = R"(import sys,zlib,struct
d=open(sys.argv[1],'rb').read();assert d[:8]==b'\x89PNG\r\n\x1a\n';p=8;z=b''
while p<len(d):
 n,t=struct.unpack('>I4s',d[p:p+8]);c=d[p+8:p+8+n];p+=12+n
 if t==b'IHDR':w,h,bd,ct,_,_,il=struct.unpack('>IIBBBBB',c)
 elif t==b'IDAT':z+=c
assert bd==8 and ct in(2,6) and il==0;bp=3 if ct==2 else 4;s=w*bp;r=zlib.decompress(z);o=bytearray();pr=bytearray(s);i=0
for y in range(h):
 f=r[i];l=bytearray(r[i+1:i+1+s]);i+=1+s
 for x in range(s):
  a=l[x-bp] if x>=bp else 0;b=pr[x];cc=pr[x-bp] if x>=bp else 0
  if f==1:l[x]=(l[x]+a)&255
  elif f==2:l[x]=(l[x]+b)&255
  elif f==3:l[x]=(l[x]+(a+b)//2)&255
  elif f==4:
   q=a+b-cc;pa=abs(q-a);pb=abs(q-b);pc=abs(q-cc);l[x]=(l[x]+(a if pa<=pb and pa<=pc else b if pb<=pc else cc))&255
 pr=l;o+=b''.join(bytes(l[x*bp:x*bp+3]) for x in range(w))
open(sys.argv[2],'wb').write(b'P6 %d %d 255\n'%(w,h)+bytes(o))
)";

struct Pixel {
  int Red = 0, Green = 0, Blue = 0;
  bool operator==(const Pixel&) const = default;
};

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Bytes;
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                           static_cast<std::size_t>(x)) * 3;
    return {Bytes[i], Bytes[i + 1], Bytes[i + 2]};
  }
};

Image ReadPpm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Image image;
  in >> magic >> image.Width >> image.Height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255 || image.Width <= 0 || image.Height <= 0) return {};
  image.Bytes.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3);
  in.read(reinterpret_cast<char*>(image.Bytes.data()), static_cast<std::streamsize>(image.Bytes.size()));
  if (!in) return {};
  return image;
}

struct Box {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  void Add(int x, int y) {
    Left = std::min(Left, x);
    Top = std::min(Top, y);
    Right = std::max(Right, x);
    Bottom = std::max(Bottom, y);
  }
  bool Empty() const { return Right < 0; }
};

// The title's yellow (PC colour 14, #FFFF55) as the font's smoothing blends
// it into black: red and green alike, blue a third of them (grey and white
// have blue as strong as red).
bool IsYellowOnBlack(const Pixel& p) {
  return p.Red > 0 && std::abs(p.Red - p.Green) <= 2 + p.Red / 32 &&
         std::abs(3 * p.Blue - p.Red) <= 6 + p.Red / 8;
}

TEST(ViewerWebPage, TitleOfTheCallersBulletinInABrowser) {
  // scripts/lib/ensure-packages.sh installs chromium, the font the page
  // names first and python3.
  const fs::path chromium = OnPath("chromium");
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH";
  const char* const fontFound =
      "fc-match -f '%{family}' 'DejaVu Sans Mono' 2>/dev/null | grep -q 'DejaVu Sans Mono'";
  if (std::system(fontFound) != 0) GTEST_SKIP() << "the font DejaVu Sans Mono is missing";
  if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";

  BbsTree tree = MakeBbsTree("viewer_html");
  WriteLastCallBbs(tree.SysDir, {});
  const ChildResult generated = RunVespera(BbsRun(tree));
  ASSERT_EQ(generated.ExitCode, 0) << generated.Err;
  const fs::path bulletin = tree.TxtDir / "VESPERA.ANS";
  const int rows = PageRows(RenderDisplayFile(Emulation::Ansi, ReadFileBytes(bulletin)));
  ASSERT_GT(rows, 2);

  ChildRun view;
  view.WorkDir = tree.Work;
  view.Args = {"--html", bulletin.string()};
  const ChildResult html = RunChild(VESVIEW_BIN, view);
  ASSERT_EQ(html.ExitCode, 0) << html.Err;
  const fs::path page = tree.Root / "callers.html";
  const fs::path shot = tree.Root / "callers.png";
  const fs::path pixels = tree.Root / "callers.ppm";
  const fs::path script = tree.Root / "png_to_ppm.py";
  WriteFileBytes(page, html.Out);
  WriteFileBytes(script, PngToPpm);

  const std::string command =
      "cd " + ShellQuoted(tree.Root.string()) +
      " && sandbox= && if [ \"$(id -u)\" -eq 0 ]; then sandbox=--no-sandbox; fi"
      " && timeout 120 " + ShellQuoted(chromium.string()) +
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --hide-scrollbars $sandbox"
      " --user-data-dir=" + ShellQuoted((tree.Root / "profile").string()) +
      " --window-size=1000,600 --screenshot=" + ShellQuoted(shot.string()) + " " +
      ShellQuoted("file://" + page.string()) + " >chromium.log 2>&1"
      " && python3 " + ShellQuoted(script.string()) + " " + ShellQuoted(shot.string()) + " " +
      ShellQuoted(pixels.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(tree.Root / "chromium.log");
  const Image image = ReadPpm(pixels);
  ASSERT_GT(image.Width, 0);

  // The screen is the black block on the page's grey.
  Box screen;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      if (image.At(x, y) == Pixel{0, 0, 0}) screen.Add(x, y);
    }
  }
  ASSERT_FALSE(screen.Empty());
  EXPECT_EQ(image.At(2, 2), (Pixel{0x30, 0x30, 0x30}));
  const double cellWidth = (screen.Right - screen.Left + 1) / 80.0;
  const double rowHeight = (screen.Bottom - screen.Top + 1) / static_cast<double>(rows);
  EXPECT_NEAR(rowHeight, 18.0, 0.5);  // the style sheet's line height
  EXPECT_GT(cellWidth, 5.0);

  // Row 2 holds the title and nothing else: 35 characters from column 23.
  const std::string title = "Todays Callers to The Night Owl BBS";
  const int titleColumn = (static_cast<int>(title.size()) + 80) / 2 - static_cast<int>(title.size()) + 1;
  const int bandTop = screen.Top + static_cast<int>(rowHeight);
  const int bandBottom = screen.Top + static_cast<int>(2 * rowHeight) - 1;
  Box drawn;
  int fullYellow = 0;
  int otherColours = 0;
  for (int y = bandTop; y <= bandBottom; ++y) {
    for (int x = screen.Left; x <= screen.Right; ++x) {
      const Pixel p = image.At(x, y);
      if (p == Pixel{0, 0, 0}) continue;
      drawn.Add(x, y);
      if (p == Pixel{0xFF, 0xFF, 0x55}) ++fullYellow;
      if (!IsYellowOnBlack(p)) ++otherColours;
    }
  }
  ASSERT_FALSE(drawn.Empty());
  EXPECT_GT(fullYellow, 100);
  EXPECT_EQ(otherColours, 0);
  const double titleLeft = screen.Left + (titleColumn - 1) * cellWidth;
  const double titleRight = titleLeft + static_cast<double>(title.size()) * cellWidth;
  EXPECT_GE(drawn.Left, titleLeft - 1);
  EXPECT_LE(drawn.Left, titleLeft + cellWidth / 2);
  EXPECT_LE(drawn.Right, titleRight + 1);
  EXPECT_GE(drawn.Right, titleRight - cellWidth / 2);
  // Nothing of the title above row 2 (row 1 is empty).
  for (int y = screen.Top; y < bandTop - 2; ++y) {
    for (int x = screen.Left; x <= screen.Right; ++x) {
      ASSERT_EQ(image.At(x, y), (Pixel{0, 0, 0})) << x << "," << y;
    }
  }
  RemoveBbsTree(tree);
}

}  // namespace
