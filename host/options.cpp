/*
 * Turns the command line into a HostOptions struct and holds the usage text. Each option is split
 * into a name and a perhaps inline value, looked up in two tables of known names, and its value is
 * checked by a parser for its kind. Rules between options are checked after the last argument, so
 * their order does not matter. The first problem ends the parse with a message, and the struct is
 * then only partly filled.
 */
#include "host/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace host {
namespace {

// Takes digits only, so a sign or a trailing letter is refused, and so is zero. The limit of nine
// digits keeps atoi inside a 32-bit int: 999999999 fits, ten digits might not. Leading zeros pass,
// so 007 gives 7.
bool parsePositiveInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  out = std::atoi(s.c_str());
  return out > 0;
}

// A plain decimal number (no sign unless allowed, no exponent, no inf/nan, no hex).
bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  bool digits = false, dot = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits = true;
    else if (c == '.' && !dot)
      dot = true;
    else
      return false;
  }
  // A lone dot passes the loop but is no number; 5. and .5 are both accepted.
  if (!digits) return false;
  // strtod reports a value too large for a double through errno but does not reset it on success,
  // so an old error has to be cleared first.
  errno = 0;
  out = std::strtod(s.c_str(), nullptr);
  return errno == 0 && std::isfinite(out);
}

// Splits at the first x: 1136x640 gives 1136 and 640. A second x lands in the height text and
// fails its digit check; a missing side is an empty text and fails too.
bool parseFrameSize(const std::string& s, int& w, int& h) {
  std::size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parsePositiveInt(s.substr(0, x), w) && parsePositiveInt(s.substr(x + 1), h) &&
         w <= 16384 && h <= 16384;
}

// "en", "zh", "pt-BR", "zh_CN" -> the language part in lower case.
bool parseLang(const std::string& s, std::string& out) {
  std::size_t n = 0;
  while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
  // For pt-BR the count stops at n = 2. What follows the separator must be letters and digits
  // only, so zh-Hans-CN is refused at its second dash.
  if (n < 2 || n > 3) return false;
  if (n < s.size() && s[n] != '-' && s[n] != '_') return false;
  for (std::size_t i = n + 1; i < s.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
  if (n < s.size() && n + 1 == s.size()) return false;  // "en-" has no region
  out.clear();
  for (std::size_t i = 0; i < n; ++i) out += char(std::tolower(static_cast<unsigned char>(s[i])));
  return true;
}

// The name needs a character other than a slash before the extension: a.PNG passes, .png and
// shots/.png do not.
bool endsWithPng(const std::string& s) {
  if (s.size() < 5) return false;
  std::string ext = s.substr(s.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png" && s[s.size() - 5] != '/';
}

}  // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  out = HostOptions{};
  error.clear();
  std::set<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string name = arg, value;
    bool inlineValue = false;
    // The split is at the first equals sign, so the value may hold more of them: --map=a=b.tmx
    // gives a=b.tmx.
    if (arg.rfind("--", 0) == 0) {
      std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        inlineValue = true;
      }
    }
    // Help does not end the parse: a bad option further along still fails the whole command line.
    // It is not entered in seen, so it may be repeated.
    if (name == "-h" || name == "--help") {
      out.help = true;
      continue;
    }
    // A new option needs its name in one of these tables and a branch below that stores it; with
    // the name alone it would be accepted and have no effect.
    static const std::set<std::string> flags = {"--headless", "--autoplay", "--version"};
    static const std::set<std::string> valued = {
        "--frames", "--seconds", "--frame-size", "--lang",  "--profile-dir", "--res",
        "--clock",  "--matches", "--screenshot", "--trace", "--screen",
        "--pilot",  "--difficulty", "--map", "--check-map", "--record", "--replay",
        "--pad-script"};
    const bool isFlag = flags.count(name) > 0, isValued = valued.count(name) > 0;
    if (!isFlag && !isValued) {
      error = "unknown option '" + arg + "'";
      return false;
    }
    // The key is the name without its value, so --lang en and --lang=zh together count as a
    // repeat.
    if (!seen.insert(name).second) {
      error = "option " + name + " given twice";
      return false;
    }
    if (isFlag) {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      if (name == "--headless") out.headless = true;
      if (name == "--autoplay") out.autoplay = true;
      if (name == "--version") out.version = true;
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc || !argv[i + 1]) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken as it stands, even if it starts with dashes, and moving i keeps
      // it from being read as an option.
      value = argv[++i];
    }
    auto bad = [&](const char* what) {
      error = "option " + name + ": '" + value + "' is not " + what;
      return false;
    };
    if (name == "--frames") {
      if (!parsePositiveInt(value, out.frames)) return bad("a positive whole number of frames");
    } else if (name == "--seconds") {
      // parseNumber lets 0 through, but here 0 means that no limit was given.
      if (!parseNumber(value, out.seconds) || out.seconds <= 0)
        return bad("a positive number of seconds");
    } else if (name == "--frame-size") {
      if (!parseFrameSize(value, out.frameWidth, out.frameHeight))
        return bad("a size WIDTHxHEIGHT in pixels (e.g. 1136x640)");
    } else if (name == "--lang") {
      if (!parseLang(value, out.lang)) return bad("a language code (e.g. en, zh)");
    } else if (name == "--clock") {
      if (!parseNumber(value, out.clock)) return bad("a time in seconds (e.g. 1700000000)");
      // Zero is both a valid start time and the default of clock, so a flag has to tell them
      // apart.
      out.hasClock = true;
    } else if (name == "--matches") {
      if (!parsePositiveInt(value, out.matches)) return bad("a positive whole number of matches");
    } else if (name == "--pilot") {
      if (!parsePilot(value, out.pilot)) return bad("a pilot (skilled, novice, idle)");
    } else if (name == "--difficulty") {
      if (!game::parseDifficulty(value, out.difficulty))
        return bad("a difficulty (Recruit, Standard, Veteran)");
      out.hasDifficulty = true;
    } else if (name == "--screenshot") {
      if (!endsWithPng(value)) return bad("a .png file name");
      out.screenshot = value;
    } else {
      // In the struct an empty text means not given, so --map= would otherwise be ignored without
      // a word.
      if (value.empty()) {
        error = "option " + name + " needs a value";
        return false;
      }
      if (name == "--profile-dir") out.profileDir = value;
      if (name == "--res") out.resDir = value;
      if (name == "--trace") out.trace = value;
      if (name == "--screen") out.screen = value;
      if (name == "--map") out.map = value;
      if (name == "--check-map") out.checkMap = value;
      if (name == "--record") out.record = value;
      if (name == "--replay") out.replay = value;
      if (name == "--pad-script") out.padScript = value;
    }
  }
  if (out.frames && out.seconds > 0) {
    error = "--frames and --seconds cannot be used together";
    return false;
  }
  if (out.matches && !out.autoplay) {
    error = "--matches needs --autoplay";
    return false;
  }
  // The default pilot is also a valid choice, so the struct cannot show whether the option was
  // given; seen can.
  if (seen.count("--pilot") && !out.autoplay) {
    error = "--pilot needs --autoplay";
    return false;
  }
  if (!out.replay.empty() && (out.autoplay || !out.record.empty() || !out.screen.empty())) {
    error = "--replay plays a recorded match: not with --autoplay, --record or --screen";
    return false;
  }
  if (!out.padScript.empty() && (out.headless || out.autoplay || !out.replay.empty())) {
    error = "--pad-script plays a controller in a window: not with --headless, --autoplay or "
            "--replay";
    return false;
  }
  if (!out.map.empty() && !out.checkMap.empty()) {
    error = "--map and --check-map cannot be used together";
    return false;
  }
  return true;
}

// Names and defaults such as 1136x640 are written out by hand and have to follow HostOptions and
// the tables above. main() prints this to stdout for --help and to stderr after a parse error.
std::string hostUsage() {
  return "usage: stormcircuit [--headless] [--frames N | --seconds S] [--frame-size WxH]\n"
         "                    [--lang CODE] [--profile-dir DIR] [--res DIR] [--clock SECONDS]\n"
         "                    [--autoplay [--matches K] [--pilot NAME]] [--difficulty NAME]\n"
         "                    [--screenshot FILE.png] [--trace FILE.jsonl] [--screen NAME]\n"
         "                    [--map FILE.tmx] [--check-map FILE.tmx] [--version]\n"
         "                    [--record FILE | --replay FILE] [--pad-script FILE]\n"
         "\n"
         "  --headless          no window: a fixed frame time of 1/60 s, drawn only for "
         "screenshots\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of frame time\n"
         "  --frame-size WxH    frame (window) size in pixels, default 1136x640\n"
         "  --lang CODE         device language (en, zh, ...), default from $LANG\n"
         "  --profile-dir DIR   where the player profile is kept\n"
         "  --res DIR           resource folder\n"
         "  --clock SECONDS     fixed start time for the clock (reproducible runs)\n"
         "  --autoplay          play by itself; --matches K: that many matches\n"
         "  --pilot NAME        how autoplay plays: skilled (default), novice, idle\n"
         "  --difficulty NAME   Recruit, Standard or Veteran for this run (autoplay: Standard)\n"
         "  --screenshot FILE   write the final frame as a PNG\n"
         "  --trace FILE        write screen and match events, one JSON object per line\n"
         "  --screen NAME       open that screen over the lobby once it shows (e.g. ShopLayer)\n"
         "  --map FILE          play the battles on that map (made in the Tiled editor, docs/maps.md)\n"
         "  --check-map FILE    list what stops that map from being played; exit 0 when it can be\n"
         "  --record FILE       write each match's replay to FILE (else the data folder keeps 20)\n"
         "  --replay FILE       play a recorded match again and check it (headless: at full speed)\n"
         "  --pad-script FILE   a virtual controller plays FILE (host/pad_script.h), then quits\n"
         "  --version           print the version and the commit it was built from\n"
         "\n"
         "Without a display: stormcircuit --headless --seconds 3 --screenshot out.png\n";
}

}  // namespace host
