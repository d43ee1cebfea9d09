// Command-line option table and value rules; see option_parser.h.
#include "driver/option_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "driver/data_types.h"
#include "driver/free_form.h"
#include "driver/run_state.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/run_inputs.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

constexpr std::size_t kTypeTextLength = 40;
constexpr std::size_t kPtsLength = 10;
constexpr std::size_t kPartNameLength = 100;


// Whether an -out value names a folder rather than a file: its last part is empty, "." or "..".
bool namesNoFile(const std::string& name) {
  const std::string last(contentOf(FILENAMEEXT(name)));
  return BLANK(std::string_view(last)) || last == "." || last == "..";
}

// What follows the first free-form value of an option's rest (its number, or the comma or slash that
// stands for no value), without blanks: "" when the value is the whole rest.
std::string textAfterValue(std::string_view rest) {
  std::size_t p = 0;
  while (p < rest.size() && (freeform::classOf(rest[p]) & freeform::kBlank)) ++p;
  if (p < rest.size() && (freeform::classOf(rest[p]) & (freeform::kComma | freeform::kSlash))) {
    ++p;
  } else {
    while (p < rest.size() && !(freeform::classOf(rest[p]) & (freeform::kBlank | freeform::kComma | freeform::kSlash))) ++p;
  }
  return std::string(withoutBlanksAround(rest.substr(p)));
}

// The line that says why a value with text after its number is refused; with the value written with a
// decimal point where that makes one number of it.
std::string decimalPointHint(const std::string& option, const std::string& value) {
  std::string pointed(withoutBlanksAround(value));
  const std::size_t comma = pointed.find(',');
  double v = 0.0;
  if (comma != std::string::npos && comma + 1 < pointed.size() && pointed[comma + 1] >= '0' && pointed[comma + 1] <= '9') {
    pointed[comma] = '.';
    if (readFreeReal(pointed, v) == FreeRead::Ok && textAfterValue(pointed).empty())
      return "   A value is one number, and decimals take a point (" + option + pointed + ").";
  }
  return "   A value is one number, with nothing after it; decimals take a point.";
}

// How an output name inside the folder that an -out value names is written: "results/name".
std::string outInFolder(const std::string& folder) {
  std::string f(contentOf(folder));
  const char sep = f.find('\\') != std::string::npos && f.find('/') == std::string::npos ? '\\' : '/';
  if (!f.empty() && f.back() != '/' && f.back() != '\\') f += sep;
  return f + "name";
}

// How an output name in the working folder that begins with an option mark is written: "./-name"; on
// Windows, where "/" is a mark too, a name from the root of the drive is written with "\\".
std::string markedNameHint(const std::string& name) {
  if (name[0] == '/') {
    std::string rooted = name;
    std::replace(rooted.begin(), rooted.end(), '/', '\\');
    return "an output so named from the root of the drive is written " + rooted + ".";
  }
  return "an output so named in the working folder is written ./" + name + ".";
}

// "ERROR reading data" and the lines that say why, and the end of the run (status 1).
[[noreturn]] void refuseReading(const std::string& why) {
  consoleWriteLine();
  consoleWriteLine("ERROR reading data");
  consoleWriteLine(why);
  consoleWriteLine();
  EXITS(kExitError);
}

// Reads the argument list; the index advances past the values taken from the next argument.
class ArgumentParser {
 public:
  ArgumentParser(RunState& run, const std::vector<std::string>& args) : run_(run), o_(run.options), args_(args) {}

  void run() {
    for (index_ = 0; index_ < args_.size(); ++index_) {
      // Every argument is read whole: a name or number cut short would be another name or number.
      const std::string& arg = args_[index_];
      if (outPending_) {
        outPending_ = false;
        o_.outName = std::string(withoutBlanksAround(arg));
        noteValue(o_.outName, outOption_);
        // A blank name, or a folder without a file name ("out/", ".", ".."), would give outputs named
        // by their extension alone (hidden files such as ".mif", or "...asc").
        if (BLANK(std::string_view(o_.outName))) readOptionError(outOption_, "");
        // An option word would be lost as an option and become the outputs' name (-out -t1.5).
        if (optionMarkLength(o_.outName) > 0)
          readOptionError(outOption_, o_.outName,
                          "   " + outOption_ + " takes the name of the output as the next argument: " + outOption_ +
                              " name.\n   " + o_.outName + " is an option, not a name; " + markedNameHint(o_.outName));
        if (namesNoFile(o_.outName))
          readOptionError(outOption_, o_.outName,
                          "   " + outOption_ + " takes the name of the output, not a folder; a name inside a folder is "
                          "written " + outInFolder(o_.outName) + ".");
        // Refused before anything is opened: every output of such a name would go to the device.
        if (osDeviceName(o_.outName))
          readOptionError(outOption_, o_.outName,
                          "   " + FILENAMEEXT(o_.outName) + " is a device name on Windows (CON, PRN, AUX, NUL, COM1 to "
                          "COM9 and LPT1 to LPT9, in any case and with any extension), not a file: give the output "
                          "another name.");
        continue;
      }
      std::size_t mark = optionMarkLength(arg);
      if (mark == 0) {
        const std::string name(inputNameTyped(arg));
        // An empty argument, or one of blanks alone, names nothing and is passed over, as the shell passes
        // over an empty variable left unquoted: the results named before it stay the run's input.
        if (name.empty()) {
          emptyArgument_ = true;
          continue;
        }
        if (!run_.inputName.empty() && name != run_.inputName) passedOver_.push_back(run_.inputName);
        run_.inputName = name;
        run_.input2dm = FILEEXT(run_.inputName) == ".2dm";
        continue;
      }
      option(arg, mark);
    }
    if (outPending_) readOptionError(outOption_, "");
    if (run_.inputName.empty()) {
      if (!resultsTaken_.empty())
        run_.noInputNamed = resultsTaken_ + " was taken as the value of " + resultsTakenBy_ + ", and no results are left.";
      else if (emptyArgument_)
        run_.noInputNamed = "an empty argument names none, and no other was named on the command line.";
    }
    // A run converts one input, the last named (scripts rely on that, also with a wildcard that gives
    // several names); each one passed over is named, so that no one takes it for converted.
    for (std::size_t k = 0; k < passedOver_.size(); ++k) {
      const std::string& name = passedOver_[k];
      if (name == run_.inputName || std::find(passedOver_.begin(), passedOver_.begin() + k, name) != passedOver_.begin() + k)
        continue;
      consoleWriteLine();
      consoleWriteLine("WARNING - Input " + name + " is passed over: a run converts one input, the last named, " +
                       run_.inputName + ".");
    }
  }

 private:
  // The n characters after the mark, blank-padded to n, compared with the word.
  std::string window(std::size_t n) const {
    std::string w = arg_.size() > mark_ ? arg_.substr(mark_, n) : std::string();
    w.resize(n, ' ');
    return w;
  }
  bool is(std::string_view word) {
    if (!ASAME(window(word.size()), word)) return false;
    word_ = word.size();
    return true;
  }
  bool isFlag(std::string_view word) {
    if (!FLAGEXISTS(window(word.size()), word)) return false;
    word_ = word.size();
    return true;
  }
  // The characters after the mark and the word.
  std::string rest() const { return mark_ + word_ < arg_.size() ? arg_.substr(mark_ + word_) : std::string(); }
  // The following argument, skipped by the loop, without the blanks and TABs around it (every value so
  // taken is a name); blank after the last argument.
  std::string next() {
    if (index_ + 1 >= args_.size()) return std::string();
    ++index_;
    return std::string(withoutBlanksAround(args_[index_]));
  }
  // The same for a file to read: a file that has the name exactly as typed is the one read for it
  // (inputNameTyped).
  std::string nextInput() {
    if (index_ + 1 >= args_.size()) return std::string();
    ++index_;
    return inputNameTyped(args_[index_]);
  }

  // Reads a real or integer value of the option; a missing or bad value ends the run. NoValue (the rest
  // begins with a comma or slash) leaves the target as it was, where that is a value of its own (a
  // default); an option that says a value was given (-t, -s, -v, -dttol, -vmax) refuses it, since the
  // target would hold a value never typed (-t, read as the time 0).
  template <typename T>
  void readValue(std::string_view rest, T& target, bool valueNeeded = false) {
    FreeRead r;
    if constexpr (std::is_same_v<T, int>)
      r = readFreeInt(rest, target);
    else
      r = readFreeReal(rest, target);
    checkNumber(r, !std::is_same_v<T, int>, valueNeeded);
  }
  void checkRead(FreeRead r) {
    if (r == FreeRead::EndOfData || r == FreeRead::Error) readOptionError(arg_.substr(0, mark_ + word_), rest());
  }
  // A number is read whole: text after it ("-t3,5", a decimal comma) would otherwise be cut off without a
  // word. A rest that is only a comma or a slash keeps the field's value unless valueNeeded.
  void checkNumber(FreeRead r, bool real = true, bool valueNeeded = false) {
    checkRead(r);
    const std::string option = arg_.substr(0, mark_ + word_);
    if (!textAfterValue(rest()).empty() || (valueNeeded && r == FreeRead::NoValue))
      readOptionError(option, rest(),
                      real ? decimalPointHint(option, rest()) : "   A value is one whole number, with nothing after it.");
  }

  void option(const std::string& arg, std::size_t mark) {
    // Blanks, TABs and carriage returns after a value written on its option go, as around a name (a script
    // saved with CRLF line ends hands its last argument over with a carriage return); the mark comes first.
    arg_ = std::string(withoutBlanksAround(arg));
    mark_ = mark;
    word_ = 0;
    Options& o = o_;
    if (is("2dm")) {
      valueIsNextArgument();
      meshArgument();
    } else if (is("grid")) {
      o.grid = true;
      if (contentOf(arg_).size() > mark_ + 4) readValue(rest(), run_.grid.spacingX);
      run_.grid.spacingY = run_.grid.spacingX;
    } else if (is("mif")) {
      o.mif = true;
    } else if (is("vmi")) {
      o.vmi = true;
    } else if (is("asc")) {
      o.asc = true;
    } else if (is("shp")) {
      o.shp = true;
    } else if (is("txt")) {
      o.txt = true;
    } else if (is("fso")) {
      o.fso = true;
    } else if (is("sec")) {
      o.sec = true;
    } else if (is("wld")) {
      o.wld = true;
    } else if (is("cd")) {
      readValue(rest(), o.cutoffDepth);
    } else if (is("cpsd")) {
      readValue(rest(), o.cpSearchDistance);
    } else if (is("lpmd")) {
      readValue(rest(), o.lpMarkerDistance);
    } else if (is("cp")) {
      valueIsNextArgument();
      o.cp = true;
      o.cpFile = layerArgument("calibration-point layer", "gauges.mif");
    } else if (is("lp")) {
      valueIsNextArgument();
      o.lp = true;
      o.lpFile = layerArgument("long-profile layer", "lines.shp");
    } else if (is("prec")) {
      applyPrecision(o, std::string(withoutBlanksAround(rest())));
    } else if (is("vector") || is("arrow")) {
      o.vector = true;
    } else if (is("region")) {
      o.region = true;
    } else if (is("pts")) {
      std::string pts;
      FreeRead r = readFreeText(rest(), pts);
      checkRead(r);
      if (r == FreeRead::Ok) o.pts = std::string(contentOf(cutToLetters(pts, kPtsLength)));
    } else if (is("sf")) {
      scaleFactor(rest());
    } else if (is("ttf")) {
      float v = 0.0f;
      FreeRead r = readFreeReal(rest(), v);
      checkNumber(r);
      if (r == FreeRead::Ok) {
        o.ttfAbsolute = v < 0.0f;
        o.ttf = std::fabs(v);
      }
    } else if (is("slant")) {
      readValue(rest(), o.slant);
    } else if (is("vmax")) {
      readValue(rest(), o.vmax, true);
      o.vmaxDefault = false;
    } else if (is("b")) {
      o.batch = true;
    } else if (isFlag("vx")) {
      o.vx = true;
    } else if (isFlag("vy")) {
      o.vy = true;
    } else if (isFlag("va")) {
      o.va = true;
    } else if (isFlag("vdir")) {
      o.vdir = true;
    } else if (isFlag("compass")) {
      o.compass = true;
    } else if (isFlag("verbose")) {
      o.verbose = true;
    } else if (is("rmp")) {
      valueIsNextArgument();
      removePart(partArgument());
    } else if (is("type")) {
      dataType(rest());
    } else if (is("tmax")) {
      o.timeGiven = true;
      o.tmax = true;
      o.time = 99999.1f;
      o.timeText = "tmax";
    } else if (is("tAll")) {
      o.allTimes = true;
    } else if (is("max")) {
      o.timeGiven = true;
      o.max = true;
      o.time = 99999.0f;
      o.timeText = "Max";
    } else if (is("min")) {
      o.timeGiven = true;
      o.min = true;
      o.time = -99999.0f;
      o.timeText = "Min";
    } else if (is("out")) {
      valueIsNextArgument();
      o.out = true;
      outPending_ = true;
      outOption_ = arg_.substr(0, mark_ + word_);
    } else if (is("sgs")) {
      o.sgs = true;
    } else if (is("t")) {
      o.timeGiven = true;
      o.tGiven = true;
      readValue(rest(), o.time, true);
      o.timeText = arg_.substr(mark_, word_) + std::string(withoutBlanksAround(rest()));
    } else if (is("s")) {
      o.idGiven = true;
      o.sGiven = true;
      readValue(rest(), o.sId, true);
    } else if (is("v")) {
      o.idGiven = true;
      o.vGiven = true;
      readValue(rest(), o.vId, true);
    } else if (isFlag("path")) {
      o.pathGiven = true;
      o.pathText = textWrittenOn("a dataset's name or path", "Depth");
    } else if (isFlag("folder")) {
      o.folderGiven = true;
      o.folderText = textWrittenOn("a folder's name", "Maximums");
    } else if (isFlag("dttol")) {
      o.dttolGiven = true;
      readValue(rest(), o.dttol, true);
    } else if (isFlag("cc")) {
      o.cc = true;
    } else {
      // Ignored, as always (scripts may hold such words), but said: the outputs lack what a typo asked for.
      consoleWriteLine();
      consoleWriteLine("WARNING - Option " + std::string(contentOf(arg_)) + " is not known and is ignored.");
    }
  }

  // A value taken from the next argument that names results (.dat, .xmdf; .2dm but after -2dm): when the
  // run is left without results it was most likely them (-out m_d.dat), and the refusal says so.
  void noteValue(const std::string& value, const std::string& option, bool mesh = false) {
    const std::string ext = FILEEXT(value);
    if (ext != ".dat" && ext != ".xmdf" && (mesh || ext != ".2dm")) return;
    resultsTaken_ = std::string(contentOf(value));
    resultsTakenBy_ = option;
  }

  // An option that takes the next argument as its value, with a value written on it (-outrun, -cpg.shp):
  // taken so, the next argument (the results, often) would become the value and the text be lost.
  void valueIsNextArgument() {
    if (withoutBlanksAround(rest()).empty()) return;
    const std::string option = arg_.substr(0, mark_ + word_);
    refuseReading("   Option " + option + " cannot take a value written on it, as in " + std::string(contentOf(arg_)) +
                  ".\n   " + option + " takes its value as the next argument, after a blank: " + option + " " +
                  std::string(contentOf(rest())) + ".");
  }

  // The text written on -path or -folder. None (a blank after the option, or the option last) is a text
  // that every path holds: the search would take a dataset never asked for.
  std::string textWrittenOn(const char* what, const char* example) {
    const std::string text(withoutBlanksAround(rest()));
    if (BLANK(std::string_view(text))) {
      const std::string option = arg_.substr(0, mark_ + word_);
      readOptionError(option, "",
                      "   " + option + " takes " + what + " written after it, without a blank (" + option + example + ").");
    }
    return text;
  }

  // The mesh part that -rmp names in the next argument. Without one, or with an argument the parser reads
  // as an option, the run would convert every cell after a warning, and the option be lost; a part whose
  // name begins with a mark is given in quote marks, which the match of names ignores.
  std::string partArgument() {
    const std::string part = next();
    const std::string option = arg_.substr(0, mark_ + word_);
    const std::string takes = "   " + option + " takes the name of a mesh part as the next argument: " + option + " name.";
    if (BLANK(std::string_view(part))) readOptionError(option, "", takes);
    noteValue(part, option);
    if (optionMarkLength(part) > 0)
      readOptionError(option, part,
                      takes + "\n   " + std::string(contentOf(part)) +
                          " is an option, not a mesh part; a mesh part so named is given in quote marks that reach "
                          "the program (\"" + std::string(contentOf(part)) + "\").");
    return part;
  }

  // The layer that -cp or -lp names in the next argument. Without one (the option last, or a blank
  // argument) the run would end only once the results are read, saying that a projection is missing.
  // An option word in its place ("-cp -t1.5") would be taken as the layer and lost as an option, and the
  // run would end after the read without naming it; a layer whose name starts with a mark ("-gauges.shp")
  // is still a layer.
  std::string layerArgument(const char* what, const char* example) {
    std::string layer(contentOf(nextInput()));
    const std::string option = arg_.substr(0, mark_ + word_);
    const std::string takes =
        "   " + option + " takes the " + what + " (.mif or .shp) as the next argument: " + option + " " + example + ".";
    if (layer.empty()) readOptionError(option, "", takes);
    noteValue(layer, option);
    if (optionMarkLength(layer) > 0 && !isLayerName(layer))
      readOptionError(option, layer, takes + "\n   " + layer + " is an option, not a layer.");
    return layer;
  }

  static bool isLayerName(const std::string& name) {
    const std::string ext = FILEEXT(name);
    return ASAME(ext, ".mif") || ASAME(ext, ".shp");
  }

  // The mesh that -2dm names in the next argument. An option word in its place ("-2dm -out x") would be
  // taken as the mesh and lost as an option; a mesh whose name starts with a mark ("-m.2dm") is still a
  // mesh. Without a name (the option last, or a blank argument) the mesh beside the results is read, and
  // the input stage says so once it knows which (see RunState::meshOptionUnnamed).
  void meshArgument() {
    const std::string mesh(contentOf(nextInput()));
    const std::string option = arg_.substr(0, mark_ + word_);
    if (optionMarkLength(mesh) > 0 && !ASAME(FILEEXT(mesh), ".2dm"))
      readOptionError(option, mesh,
                      "   " + option + " takes the mesh (.2dm) as the next argument: " + option + " mesh.2dm.\n   " +
                          mesh + " is an option, not a mesh.");
    noteValue(mesh, option, true);
    run_.meshArgument = mesh;
    run_.meshOptionUnnamed = mesh.empty() ? option : std::string();
  }

  void scaleFactor(const std::string& r) {
    // The value has storage of its own that lasts for the whole command line: a rest without a value
    // ("-sf,") keeps the previous -sf value, or 0 (refused below) when there was none.
    float& v = sfValue_;
    FreeRead res = readFreeReal(r, v);
    checkNumber(res);
    // Nothing typed ("-sf," or "-sf/" first): the default stands, as for the other numeric options.
    if (res == FreeRead::NoValue && !sfRead_) return;
    sfRead_ = true;
    if (v < 0.0f) {
      o_.fixedLength = true;
      o_.fixedLengthValue = -v;
      consoleWriteLine();
      consoleWriteLine("Specified an fixed vector length of " + AREAL(-v) + " metres.");
    } else if (v > 0.0f) {
      o_.scaleFactor = v;
    } else {
      consoleWriteLine(" ERROR - Scale Factor (-sf) can not equal zero");
      EXITS(kExitError);
    }
  }

  void removePart(const std::string& name) {
    o_.nRemoveParts += 1;
    if (o_.nRemoveParts > kMaxRemoveParts) {
      consoleWriteLine(" ERROR - Exceeded limit of number of MESHPARTS to remove");
      EXITS(kExitError);
    }
    const std::string cut = cutToLetters(name, kPartNameLength);
    if (static_cast<int>(o_.removePartNames.size()) < o_.nRemoveParts) o_.removePartNames.resize(o_.nRemoveParts);
    o_.removePartNames[o_.nRemoveParts - 1] = std::string(contentOf(cut));
    o_.allMeshParts = false;
  }

  void dataType(const std::string& r) {
    o_.typeGiven = true;
    o_.noTypeGiven = false;
    o_.typeText = std::string(contentOf(cutToLetters(withoutBlanksAround(r), kTypeTextLength)));
    if (ASAME(o_.typeText, "all")) {
      o_.typeAll = true;
      return;
    }
    std::string name = dataTypeNameOfCode(o_.typeText);
    if (!name.empty()) o_.typeName = name;
    // No text to search for: a bare -type is refused for .xmdf results and ignored for the others.
    if (BLANK(std::string_view(o_.typeName)) && !o_.typeText.empty()) {
      o_.typeName = o_.typeText;
      consoleWriteLine();
      consoleWriteLine("WARNING - Unable to match data output type specified with output name.");
      consoleWriteLine("   For example data type \"h\" is stored in .XMDF file as \"Water Level\"");
      consoleWriteLine("   Searching for data stored in .XMDF file as: " + o_.typeText);
    }
  }

  RunState& run_;
  Options& o_;
  const std::vector<std::string>& args_;
  std::size_t index_ = 0;
  bool outPending_ = false;
  std::string outOption_;  // -out as typed, for its message
  std::vector<std::string> passedOver_;  // inputs named before the last, in order
  float sfValue_ = 0.0f;
  bool sfRead_ = false;  // an -sf value has been read
  bool emptyArgument_ = false;  // an empty argument (or one of blanks alone) was passed over
  std::string resultsTaken_, resultsTakenBy_;  // the last name of results an option took as its value
  std::string arg_;
  std::size_t mark_ = 0;
  std::size_t word_ = 0;
};

// Reads a precision part that passed the digits test; a value too large for an integer ends the run.
int precisionPart(const std::string& digits, const std::string& text) {
  int v = 0;
  if (readFreeInt(digits, v) != FreeRead::Ok) readOptionError("-prec", text);
  return v;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

std::size_t optionMarkLength(std::string_view arg) {
  if (arg.empty()) return 0;
  if (arg[0] == '-') return 1;
  if (static_cast<unsigned char>(arg[0]) == 0x96) return 1;  // en dash, Windows-1252
  if (arg.size() >= 3 && static_cast<unsigned char>(arg[0]) == 0xE2 && static_cast<unsigned char>(arg[1]) == 0x80 &&
      static_cast<unsigned char>(arg[2]) == 0x93)
    return 3;  // en dash, UTF-8
  if (kSlashIsOptionMark && arg[0] == '/') return 1;
  return 0;
}

void parseArguments(RunState& run, const std::vector<std::string>& args) {
  ArgumentParser parser(run, args);
  parser.run();
}

void applyPrecision(Options& o, std::string text) {
  int u = 0;
  int d = 0;
  for (;;) {
    std::size_t p = text.find('.');
    if (p != std::string::npos) {
      std::string before = text.substr(0, p);
      if (POSITIVEINTEGERNUMBER(before)) {
        u = precisionPart(before, text);
        if (u == 0) u = 1;
        std::string after = std::string(contentOf(text.substr(p + 1)));
        if (POSITIVEINTEGERNUMBER(after)) {
          d = precisionPart(after, text);
          // A width beyond an integer is as unreadable as a digit string beyond one.
          if (static_cast<long long>(u) + d + 1 > std::numeric_limits<int>::max()) readOptionError("-prec", text);
          break;
        }
      }
    }
    consoleWriteLine();
    consoleWriteLine("Incorrect or no precision specification given.");
    consoleWrite("Enter precision specification (eg. 5.3) then press Enter -> ");
    const std::string refused(contentOf(text));
    text = askValue("No precision specification given" +
                    (refused.empty() ? std::string(".") : ": \"" + refused + "\" is not one."));
  }
  consoleWriteLine();
  consoleWriteLine("Specified an output precision of " + AINTEGER(u) + " units and " + AINTEGER(d) +
                   " decimal places.");
  o.precWidth = u + d + 1;
  o.precDecimals = d;
  o.prec = true;
}

void readDataError() {
  consoleWriteLine();
  consoleWriteLine("ERROR reading data");
  consoleWriteLine();
  EXITS(kExitError);
}

void readOptionError(std::string_view option, std::string_view value, std::string_view why) {
  const std::string_view shown = withoutBlanksAround(value);
  std::string lines = shown.empty() ? "   Option " + std::string(option) + " needs a value."
                                    : "   Option " + std::string(option) + " cannot take the value \"" +
                                          std::string(shown) + "\".";
  if (!why.empty()) lines += "\n" + std::string(why);
  refuseReading(lines);
}

bool readOneReal(std::string_view text, double& value, std::string_view shownAs, std::string& why) {
  double v = 0.0;
  if (readFreeReal(text, v) == FreeRead::Ok && textAfterValue(text).empty()) {
    value = v;
    why.clear();
    return true;
  }
  why = decimalPointHint(std::string(shownAs), std::string(text));
  return false;
}
