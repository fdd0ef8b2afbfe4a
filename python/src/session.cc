// anno._anno.Session: one open document. Every call that reads, imports,
// searches or renders releases the GIL, so that sessions on different
// documents run in parallel from threads; a session's own mutex keeps one
// thread at a time on it, as the library requires.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "binding.h"

namespace py = pybind11;

namespace annopy {
namespace {

// Binds an open document to Python as the class Session, whose C++ side is a Handle around an
// anno::Session. The two open functions convert their arguments, open the document without the GIL
// and return a Handle or throw a Refusal. After that the session is reached through Handle::run,
// which gives up the GIL, takes the handle's mutex and calls the work on it. Results come out of
// run as C++ values and become Python objects only afterwards, when the GIL is held again. Bad
// arguments and refused outcomes leave as C++ exceptions, which pybind11 turns into Python ones.
anno::Unit unitOfName(const std::string& name) {
  if (name == "utf16") return anno::Unit::Utf16;
  if (name == "codepoint") return anno::Unit::CodePoint;
  if (name == "utf8") return anno::Unit::Utf8;
  throw py::value_error("unit must be utf16, codepoint or utf8, not '" + name + "'");
}

anno::SearchOptions::Kind kindOfName(const std::string& name) {
  if (name == "highlight") return anno::SearchOptions::Kind::Highlight;
  if (name == "redact") return anno::SearchOptions::Kind::Redact;
  if (name == "detect") return anno::SearchOptions::Kind::Detect;
  throw py::value_error("a search is highlight, redact or detect, not '" + name + "'");
}

anno::OpenOptions openOptions(std::string format, std::string encoding, std::string password,
                              bool ocr, std::string ocrLanguages, bool tags) {
  anno::OpenOptions options;
  options.format = std::move(format);
  options.encoding = std::move(encoding);
  options.password = std::move(password);
  options.ocr = ocr;
  options.ocrLanguages = std::move(ocrLanguages);
  options.tags = tags;
  return options;
}

// The searches as (kind, value) pairs, in their order, and their modifiers.
anno::SearchOptions searchOptions(const std::vector<std::pair<std::string, std::string>>& searches,
                                  bool literal, bool ignoreCase, bool word, std::string style,
                                  std::string label) {
  anno::SearchOptions options;
  // An unknown kind throws here, before the session is locked or searched.
  for (const auto& [kind, value] : searches) options.searches.push_back({kindOfName(kind), value});
  options.literal = literal;
  options.ignoreCase = ignoreCase;
  options.word = word;
  options.style = std::move(style);
  options.label = std::move(label);
  return options;
}

py::str utf16ToPython(const std::u16string& text) {
  // Naming the order also keeps a leading U+FEFF as a character. With automatic detection it would
  // be taken for a byte order mark and dropped, and every later offset would shift by one.
  int order = -1;  // little-endian, as the units are in memory
  PyObject* s =
      PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                            static_cast<Py_ssize_t>(text.size() * 2), "surrogatepass", &order);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// An outcome for Python, or the refusal it is.
py::object checked(const anno::Outcome& outcome) {
  // Call this with the GIL held, so on the result of run and not inside its work: a good outcome
  // is turned into Python objects here.
  if (!outcome.ok) throw Refusal{outcome.diagnostics};
  return outcomeToPython(outcome);
}

// Owns a session together with the mutex that guards it. The mutex makes a Handle impossible to
// copy or move, which is why it is passed around in a unique_ptr. Once closed, a Handle stays
// closed: nothing sets session_ again.
class Handle {
 public:
  explicit Handle(std::unique_ptr<anno::Session> session) : session_(std::move(session)) {}

  // Runs `work` on the session without the GIL, one thread at a time.
  template <class Work>
  auto run(Work&& work) {
    // The GIL goes first, then the mutex is taken. A thread waiting for the mutex with the GIL in
    // hand would block the one inside from ever getting the GIL back. On the way out the order is
    // reversed: the mutex is freed before the GIL is awaited.
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the lock, since another thread may have closed the document while this one
    // waited. The exception is a plain C++ object here and reaches Python after the GIL is back.
    if (!session_) throw py::value_error("the document is closed");
    // The work must not touch Python objects. The return type is plain auto, so even a reference
    // is returned as a copy, made while the lock is still held.
    return work(*session_);
  }

  void close() {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(mutex_);
    // Waits for a running call to end before the session is destroyed. Closing a second time does
    // nothing.
    session_.reset();
  }

  bool closed() {
    py::gil_scoped_release release;  // an export may hold the lock a while
    std::lock_guard<std::mutex> lock(mutex_);
    return !session_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<anno::Session> session_;
};

std::unique_ptr<Handle> opened(std::unique_ptr<anno::Session> session,
                               const anno::Diagnostic& why) {
  // A null session is the sign of failure; `why` then becomes the only diagnostic of the refusal.
  if (!session) throw Refusal{{why}};
  return std::make_unique<Handle>(std::move(session));
}

std::unique_ptr<Handle> openPath(const std::string& path, std::string format, std::string encoding,
                                 std::string password, bool ocr, std::string ocrLanguages,
                                 bool tags) {
  const anno::OpenOptions options =
      openOptions(std::move(format), std::move(encoding), std::move(password), ocr,
                  std::move(ocrLanguages), tags);
  anno::Diagnostic why;
  std::unique_ptr<anno::Session> session;
  {
    // Only C++ values are used in this scope. `session` and `why` live outside it, so the result
    // can be checked with the GIL held again.
    py::gil_scoped_release release;
    session = anno::Session::open(path, options, why);
  }
  return opened(std::move(session), why);
}

std::unique_ptr<Handle> openBytes(const py::bytes& data, const std::string& name,
                                  std::string format, std::string encoding, std::string password,
                                  bool ocr, std::string ocrLanguages, bool tags) {
  const anno::OpenOptions options =
      openOptions(std::move(format), std::move(encoding), std::move(password), ocr,
                  std::move(ocrLanguages), tags);
  char* bytes = nullptr;
  Py_ssize_t size = 0;
  // Gives a pointer into the bytes object itself, without a copy. As the size is asked for too,
  // zero bytes within the data are accepted.
  if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0) throw py::error_already_set();
  anno::Diagnostic why;
  std::unique_ptr<anno::Session> session;
  {
    // `data` holds the bytes for the call; bytes objects do not change.
    py::gil_scoped_release release;
    session = anno::Session::openBytes(std::string_view(bytes, static_cast<size_t>(size)), name,
                                       options, why);
  }
  return opened(std::move(session), why);
}

// An offset of the text in the other unit, by `convert` (one of the
// session's conversions); ValueError, naming the offset, when it has none.
uint64_t converted(Handle& h, uint64_t from, bool (anno::Session::*convert)(uint64_t, uint64_t&),
                   const char* what, const char* why) {
  uint64_t to = 0;
  // run returns only when the conversion is done, so `to` can be filled through the captured
  // reference. A closed document throws from run itself and does not get this message.
  if (!h.run([&](anno::Session& s) { return (s.*convert)(from, to); }))
    throw py::value_error(what + std::to_string(from) + why);
  return to;
}

}  // namespace

void registerSession(py::module_& m) {
  using py::arg;
  py::class_<Handle>(m, "Session", "One open document (anno.Document wraps it).")
      .def_property_readonly(
          "name", [](Handle& h) { return h.run([](anno::Session& s) { return s.name(); }); })
      .def_property_readonly("text",
                             [](Handle& h) {
                               // The text is copied out under the lock first; the Python string
                               // needs the GIL and so is made after run.
                               std::u16string text =
                                   h.run([](anno::Session& s) { return s.text(); });
                               return utf16ToPython(text);
                             })
      .def(
          "to_utf16",
          [](Handle& h, uint64_t codePoint) {
            return converted(h, codePoint, &anno::Session::codePointToUtf16, "code point ",
                             " is past the end of the text");
          },
          arg("code_point"))
      .def(
          "to_codepoint",
          [](Handle& h, uint64_t unit) {
            // One letter followed by an emoji outside the BMP is two code points but three UTF-16
            // units. Unit 2 is the second half of the emoji's pair, so no code point starts there.
            return converted(h, unit, &anno::Session::utf16ToCodePoint, "UTF-16 offset ",
                             " is past the end of the text or inside a surrogate pair");
          },
          arg("utf16"))
      .def(
          "import_annotations",
          [](Handle& h, const std::string& name, const std::string& json, const std::string& unit,
             bool keepGoing, bool strict) {
            anno::ImportOptions options;
            // A bad unit name raises ValueError before the session is asked for anything.
            options.unit = unitOfName(unit);
            options.keepGoing = keepGoing;
            options.strict = strict;
            // The argument is evaluated first, so the import is over and the GIL held again by the
            // time checked builds its objects.
            return checked(
                h.run([&](anno::Session& s) { return s.importAnnotations(name, json, options); }));
          },
          arg("name"), arg("json"), arg("unit"), arg("keep_going"), arg("strict"))
      .def(
          "search",
          [](Handle& h, const std::vector<std::pair<std::string, std::string>>& searches,
             bool literal, bool ignoreCase, bool word, std::string style, std::string label) {
            const anno::SearchOptions options = searchOptions(searches, literal, ignoreCase, word,
                                                              std::move(style), std::move(label));
            return checked(h.run([&](anno::Session& s) { return s.search(options); }));
          },
          arg("searches"), arg("literal"), arg("ignore_case"), arg("word"), arg("style"),
          arg("label"))
      .def(
          "find",
          [](Handle& h, const std::vector<std::pair<std::string, std::string>>& searches,
             bool literal, bool ignoreCase, bool word, std::string style, std::string label) {
            const anno::SearchOptions options = searchOptions(searches, literal, ignoreCase, word,
                                                              std::move(style), std::move(label));
            std::string json;
            anno::Diagnostic why;
            // The search reports through a flag and a single diagnostic instead of an Outcome, so
            // the refusal is built here and not by checked.
            if (!h.run([&](anno::Session& s) { return s.findAnnotations(options, json, why); }))
              throw Refusal{{why}};
            return json;
          },
          arg("searches"), arg("literal"), arg("ignore_case"), arg("word"), arg("style"),
          arg("label"))
      .def(
          "render",
          [](Handle& h, const std::string& format, std::string title, bool color, bool showHidden,
             bool letter, std::string batesPrefix, uint64_t batesStart, std::string footer) {
            anno::RenderOptions options;
            // Also stores the format in the options when the name is known.
            if (!anno::formatFromName(format, options.format))
              throw py::value_error("format must be html, text, json, trace or pdf, not '" +
                                    format + "'");
            options.title = std::move(title);
            options.color = color;
            options.showHidden = showHidden;
            options.letter = letter;
            options.batesPrefix = std::move(batesPrefix);
            options.batesStart = batesStart;
            options.footer = std::move(footer);
            std::string out;
            const anno::Outcome outcome =
                h.run([&](anno::Session& s) { return s.renderToString(options, out); });
            // checked is not used, because on success the caller gets the output and not the
            // outcome; diagnostics of a successful render are not passed on.
            if (!outcome.ok) throw Refusal{outcome.diagnostics};
            // The number is read from the options after the render, which was given them to
            // change. Passing it as bates_start to the next render continues the numbering. The
            // output is bytes, as a PDF is not text.
            return py::make_tuple(py::bytes(out), options.batesStart);
          },
          arg("format"), arg("title"), arg("color"), arg("show_hidden"), arg("letter"),
          arg("bates_prefix"), arg("bates_start"), arg("footer"),
          "The output and the next Bates number.")
      .def_property_readonly(
          "exportable",
          [](Handle& h) { return h.run([](anno::Session& s) { return s.exportable(); }); })
      .def_property_readonly(
          "annotation_count",
          [](Handle& h) { return h.run([](anno::Session& s) { return s.annotationCount(); }); })
      .def_property_readonly(
          "redaction_count",
          [](Handle& h) { return h.run([](anno::Session& s) { return s.redactionCount(); }); })
      .def_property_readonly(
          "hidden_summary",
          [](Handle& h) { return h.run([](anno::Session& s) { return s.hiddenSummary(); }); })
      .def_property_readonly("closed", &Handle::closed)
      .def("close", &Handle::close);

  // The class has no constructor for Python, so a Session comes only from these two functions. The
  // returned unique_ptr hands the Handle over to the Python object, which destroys it at its end
  // even if close was not called.
  m.def("open", &openPath, arg("path"), arg("format"), arg("encoding"), arg("password"), arg("ocr"),
        arg("ocr_languages"), arg("tags"));
  m.def("open_bytes", &openBytes, arg("data"), arg("name"), arg("format"), arg("encoding"),
        arg("password"), arg("ocr"), arg("ocr_languages"), arg("tags"));
}

}  // namespace annopy
