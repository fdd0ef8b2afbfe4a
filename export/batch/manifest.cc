// Reading the manifest, a line at a time.
#include "manifest.h"

#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "finder.h"
#include "format_name.h"
#include "json_place.h"
#include "json_text.h"

namespace annoexport {
namespace {

namespace fs = std::filesystem;
using simdjson::ondemand::value;

// The members that are search options, with their option codes.
const struct {
  const char* name;
  int code;
  bool flag;  // true or false, not a text
} kSearchMembers[] = {{"highlight", anno::kHighlight, false},   {"redact", anno::kRedact, false},
                      {"detect", anno::kDetect, false},         {"style", anno::kStyle, false},
                      {"label", anno::kLabel, false},           {"literal", anno::kLiteral, true},
                      {"ignore-case", anno::kIgnoreCase, true}, {"word", anno::kWord, true}};

// The members that are true or false.
const char* const kFlagMembers[] = {"tags",    "keep-going",  "show-hidden",
                                    "literal", "ignore-case", "word"};

// One line of the manifest, parsed from a padded copy of its own.
class Line {
 public:
  // The line gets a padded copy because simdjson reads past the end of its input, and so that
  // parsing stops at the line's end. The whole file is kept by reference for placing messages and
  // must outlive the Line.
  Line(const simdjson::padded_string& file, size_t offset, size_t length, size_t number)
      : file_(file), offset_(offset), copy_(file.data() + offset, length), number_(number) {}

  const simdjson::padded_string& copy() const { return copy_; }
  size_t number() const { return number_; }
  // "line L, column C" of `at` in the copy, as a place of the whole file.
  std::string place(const char* at) const {
    // The offset in the copy is moved to the file: for a line that starts at byte 40, a fault at
    // byte 7 of the copy is at byte 47 of the file.
    return annotools::placeOf(file_, file_.data() + offset_ + (at - copy_.data()));
  }
  // The place of the syntax fault of the line, in the whole file.
  std::string syntaxFault() const {
    std::string fault = annotools::syntaxFault(copy_, "");
    const std::string first = "line 1, ";
    if (fault.compare(0, first.size(), first) == 0)
      return "line " + std::to_string(number_) + ", " + fault.substr(first.size());
    return "line " + std::to_string(number_) + ": not valid JSON" +
           (fault.empty() ? "" : ": " + fault);
  }

 private:
  const simdjson::padded_string& file_;
  size_t offset_;
  simdjson::padded_string copy_;
  size_t number_;
};

// Where the value begins, or null when the parser cannot tell. It has to be asked before the value
// is read, since on-demand parsing moves forward as values are consumed.
const char* startOf(value& v) {
  const char* at = nullptr;
  return v.current_location().get(at) ? nullptr : at;
}

bool getText(value& v, std::string& text) {
  std::string_view view;
  // The view points into the parser's own buffer, so the text is copied out before the parser goes
  // on to another line.
  if (v.get_string().get(view)) return false;
  text = view;
  return true;
}

// A text or an array of texts.
bool getTexts(value& v, std::vector<std::string>& texts) {
  texts.clear();
  simdjson::ondemand::json_type type;
  if (v.type().get(type)) return false;
  if (type == simdjson::ondemand::json_type::string) {
    texts.emplace_back();
    return getText(v, texts.back());
  }
  // An empty array is accepted and gives no texts; one element that is not a text refuses the
  // whole value.
  simdjson::ondemand::array list;
  if (v.get_array().get(list)) return false;
  for (auto element : list) {
    value item;
    if (std::move(element).get(item)) return false;
    texts.emplace_back();
    if (!getText(item, texts.back())) return false;
  }
  return true;
}

// The job's searches: the command line's, each option the line gives
// replacing all of that option's, in the place of the first.
std::vector<SearchOption> mergeSearches(const std::vector<SearchOption>& given,
                                        const std::map<int, std::vector<std::string>>& line) {
  // With highlight a, word, highlight b given and highlight ["c"] on the line, the result is
  // highlight c, word: the first highlight is replaced, the second dropped because its code is
  // already placed. Options found only on the line follow at the end, in order of their codes. An
  // option the line maps to an empty list disappears from the result.
  std::vector<SearchOption> merged;
  std::set<int> placed;
  auto place = [&](int code) {
    if (!placed.insert(code).second) return;
    for (const std::string& value : line.at(code)) merged.push_back({code, value});
  };
  for (const SearchOption& option : given) {
    if (line.count(option.code) != 0)
      place(option.code);
    else
      merged.push_back(option);
  }
  for (const auto& entry : line) place(entry.first);
  return merged;
}

// Turns manifest lines into jobs of the plan. readText splits the text, readLine parses one object
// and hands each member to take, and finderOf supplies the searcher once all members are known,
// since searches can only be merged then. The path, the defaults and the plan are held by
// reference and must outlive the reader.
class Reader {
 public:
  Reader(const std::string& path, const JobDefaults& defaults, BatchPlan& plan)
      : path_(path), defaults_(defaults), plan_(plan) {
    dir_ = fs::path(path).parent_path();
  }

  bool read(std::string& error);
  // The jobs of `text`, a manifest's lines.
  bool readText(const simdjson::padded_string& text, std::string& error);
  // The searches of the last line that gave any.
  const std::vector<SearchOption>& lastSearches() const { return lastSearches_; }

 private:
  bool readLine(const Line& line, std::string& error);
  // The member `key` of the job; false with `why` when its value will not do.
  bool take(std::string_view key, value& v, BatchJob& job,
            std::map<int, std::vector<std::string>>& searches, std::string& why);
  // The searcher of `options`, one for each set of options met.
  bool finderOf(const std::vector<SearchOption>& options, const annofind::Finder*& finder,
                std::string& error);
  // For a manifest /data/jobs the name a/b.txt becomes /data/a/b.txt; absolute names stay as they
  // are, as do all names when the manifest was given without a folder.
  std::string resolve(const std::string& name) const {
    return fs::path(name).is_absolute() || dir_.empty() ? name : (dir_ / name).string();
  }

  const std::string& path_;
  const JobDefaults& defaults_;
  BatchPlan& plan_;
  fs::path dir_;  // the manifest's folder, "" for the current one
  // Borrowed pointers: the finders belong to plan_.finders. Null is a valid entry, for options
  // that leave nothing to search.
  std::map<std::string, const annofind::Finder*> finders_;
  std::vector<SearchOption> lastSearches_;
  simdjson::ondemand::parser parser_;
};

bool Reader::read(std::string& error) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path_).get(text)) {
    error = path_ + ": cannot read the manifest";
    return false;
  }
  return readText(text, error);
}

bool Reader::readText(const simdjson::padded_string& text, std::string& error) {
  size_t number = 0;
  // The number goes up for blank lines too, so that messages give the line an editor shows. A last
  // line without a newline ends at the text's size, and start then passes it, which ends the loop.
  for (size_t start = 0; start < text.size(); ++number) {
    size_t end = std::string_view(text.data(), text.size()).find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view body(text.data() + start, end - start);
    if (body.find_first_not_of(" \t\r") != std::string_view::npos) {
      Line line(text, start, end - start, number + 1);
      if (!readLine(line, error)) {
        error = path_ + ": " + error;
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

bool Reader::readLine(const Line& line, std::string& error) {
  simdjson::ondemand::document doc;
  simdjson::ondemand::object obj;
  simdjson::ondemand::json_type type;
  // The type is asked before the object is taken, so that valid JSON of another kind, such as an
  // array, gets its own message. On-demand parsing may find a fault only further on, so the member
  // loop checks again.
  if (parser_.iterate(line.copy()).get(doc) || doc.type().get(type)) {
    error = line.syntaxFault();
    return false;
  }
  if (type != simdjson::ondemand::json_type::object) {
    error = line.place(line.copy().data()) + ": a job is a JSON object";
    return false;
  }
  if (doc.get_object().get(obj)) {
    error = line.syntaxFault();
    return false;
  }
  BatchJob job;
  // The job starts from the command line's values; the members then overwrite what they name.
  job.options = defaults_.options;
  job.annotations = defaults_.annotations;
  job.origin = path_ + ": line " + std::to_string(line.number());
  std::map<int, std::vector<std::string>> searches;
  std::set<std::string> seen;
  for (auto member : obj) {
    simdjson::ondemand::field field;
    std::string_view key;
    if (std::move(member).get(field) || field.unescaped_key().get(key)) {
      error = line.syntaxFault();
      return false;
    }
    value v = field.value();
    // Taken before the value is consumed, for the message if it is refused.
    const char* at = startOf(v);
    std::string why;
    // JSON syntax allows a repeated name, and without this check the later value would silently
    // win.
    if (!seen.insert(std::string(key)).second)
      why = "member \"" + std::string(key) + "\" given twice";
    else
      take(key, v, job, searches, why);
    if (!why.empty()) {
      error =
          (at != nullptr ? line.place(at) : "line " + std::to_string(line.number())) + ": " + why;
      return false;
    }
  }
  const char* rest = nullptr;
  // Success here is the refusal: a location can still be given only when something follows the
  // object. At the end of the line simdjson returns an error instead.
  if (!doc.current_location().get(rest)) {
    error = line.place(rest) + ": more text after the job's object";
    return false;
  }
  if (job.document.empty()) {
    error = "line " + std::to_string(line.number()) + ": the job has no \"document\"";
    return false;
  }
  if (!searches.empty()) {
    std::string why;
    // The line is merged with the command line's searches, not with those of the line before. A
    // line without search members skips this and keeps the finder copied from the defaults.
    lastSearches_ = mergeSearches(defaults_.searches, searches);
    if (!finderOf(lastSearches_, job.options.finder, why)) {
      error = "line " + std::to_string(line.number()) + ": " + why;
      return false;
    }
  }
  // The line goes into the key byte for byte, so even a change of spacing gives the job another
  // key.
  job.key = defaults_.key + "\nmanifest: " + std::string(line.copy().data(), line.copy().size());
  plan_.jobs.push_back(std::move(job));
  return true;
}

bool Reader::take(std::string_view key, value& v, BatchJob& job,
                  std::map<int, std::vector<std::string>>& searches, std::string& why) {
  std::string name(key), text;
  std::vector<std::string> texts;
  bool on = false;
  auto fail = [&](const std::string& what) {
    why = "\"" + name + "\" " + what;
    return false;
  };
  if (key == "document") {
    if (!getText(v, text) || text.empty()) return fail("must be a file name");
    job.label = text;
    job.document = resolve(text);
  } else if (key == "annotations") {
    if (!getTexts(v, texts)) return fail("must be a file name or an array of file names");
    // The line's files replace the defaults' instead of joining them; an empty array leaves the
    // job with none.
    job.annotations.clear();
    for (const std::string& file : texts) job.annotations.push_back(resolve(file));
  } else if (key == "output") {
    if (!getText(v, text) || text.empty()) return fail("must be a file name");
    // After normalising, a relative path can hold ".." only at its front, so testing the first
    // part is enough: a/../b.html becomes b.html and passes, a/../../b.html becomes ../b.html and
    // is refused.
    fs::path output = fs::path(text).lexically_normal();
    if (output.is_absolute() || output.empty() || *output.begin() == ".." || !output.has_filename())
      return fail("must name a file below the output folder");
    job.output = output.string();
  } else if (key == "format") {
    if (!getText(v, text) || !parseFormat(text, job.options.format))
      return fail("must be html, text, trace or json");
  } else if (key == "as") {
    if (!getText(v, text) || !readableFormat(text))
      return fail("must name a format this build reads (" + readableFormats() + ")");
    job.options.readAs = text;
  } else if (key == "tags" || key == "keep-going" || key == "show-hidden") {
    if (v.get_bool().get(on)) return fail("must be true or false");
    (key == "tags"         ? job.options.tags
     : key == "keep-going" ? job.options.keepGoing
                           : job.options.showHidden) = on;
  } else {
    for (const auto& m : kSearchMembers) {
      if (key != m.name) continue;
      if (m.flag) {
        if (v.get_bool().get(on)) return fail("must be true or false");
        // True is one option with an empty value, false an entry without values. The entry must
        // exist even for false: mergeSearches then finds the code on the line and drops the
        // command line's flag.
        searches[m.code] = on ? std::vector<std::string>{""} : std::vector<std::string>{};
      } else if (m.code == anno::kStyle || m.code == anno::kLabel) {
        if (!getText(v, text)) return fail("must be a text");
        searches[m.code] = {text};
      } else {
        if (!getTexts(v, texts)) return fail("must be a text or an array of texts");
        // Each text becomes an option of its own in the merge.
        searches[m.code] = texts;
      }
      return true;
    }
    return fail("is no member of a job (unknown member)");
  }
  return true;
}

bool Reader::finderOf(const std::vector<SearchOption>& options, const annofind::Finder*& finder,
                      std::string& error) {
  std::string key;
  for (const SearchOption& o : options) key += std::to_string(o.code) + "=" + o.value + '\n';
  auto known = finders_.find(key);
  // The entry decides, not the pointer, since a known set of options may have a null finder.
  if (known != finders_.end()) {
    finder = known->second;
    return true;
  }
  auto made = std::make_unique<annofind::Finder>();
  for (const SearchOption& o : options)
    if (!made->take(o.code, o.value.c_str(), error)) return false;
  if (!made->compile(error)) return false;
  // The raw pointer is taken before the move below and stays good after it, since moving the
  // unique_ptr does not move the finder. The plan has to be the owner because its jobs outlive
  // this reader.
  finder = made->empty() ? nullptr : made.get();
  finders_.emplace(key, finder);
  plan_.finders.push_back(std::move(made));
  return true;
}

}  // namespace

bool readManifest(const std::string& path, const JobDefaults& defaults, BatchPlan& plan,
                  std::string& error) {
  return Reader(path, defaults, plan).read(error);
}

// Going through a manifest line gives these members the same checks and messages as a job's. The
// document "-" is there only because readLine demands one; a member named document is therefore
// refused as given twice.
bool defaultsOfMembers(const std::vector<std::pair<std::string, std::string>>& members,
                       JobDefaults& defaults, BatchPlan& plan, std::string& error) {
  // One manifest line of them, a name given more than once an array.
  std::vector<std::pair<std::string, std::vector<std::string>>> grouped;
  for (const auto& member : members) {
    auto it = std::find_if(grouped.begin(), grouped.end(),
                           [&](const auto& g) { return g.first == member.first; });
    // The iterator is assigned again because an insertion may move the vector's storage.
    if (it == grouped.end()) it = grouped.insert(grouped.end(), {member.first, {}});
    it->second.push_back(member.second);
  }
  std::string line = "{\"document\": \"-\"";
  for (const auto& group : grouped) {
    const std::string& name = group.first;
    const std::vector<std::string>& values = group.second;
    line += ", ";
    annotools::appendJsonString(line, name.data(), name.size());
    line += ": ";
    const bool flag = std::any_of(std::begin(kFlagMembers), std::end(kFlagMembers),
                                  [&](const char* f) { return name == f; });
    if (flag) {
      // A flag is written bare, since take expects a JSON boolean. The last value given counts,
      // and an empty one means true.
      line += values.back() == "false" ? "false" : values.back().empty() ? "true" : values.back();
      continue;
    }
    // A single value stays a plain text, because members such as format and style accept no array;
    // giving one of those twice is refused by take.
    if (values.size() > 1) line += "[";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i != 0) line += ", ";
      annotools::appendJsonString(line, values[i].data(), values[i].size());
    }
    if (values.size() > 1) line += "]";
  }
  line += "}";
  // The name stands where a path would in messages. It has no slash, so the reader's folder is
  // empty and file names are kept as given.
  const std::string name = "the batch's options";
  // A plan of its own keeps the placeholder job out of the caller's plan.
  BatchPlan one;
  Reader reader(name, defaults, one);
  if (!reader.readText(simdjson::padded_string(line), error)) return false;
  // The line is never blank, so a successful read has left a job to take from.
  defaults.options = one.jobs.front().options;
  defaults.annotations = one.jobs.front().annotations;
  defaults.searches = reader.lastSearches();
  // Jobs read later build their keys on this one, so a change in the batch's options changes
  // theirs too.
  defaults.key += "\n" + line;
  // The options just copied may point to one of these finders; without the move it would be
  // destroyed with the local plan on return.
  for (auto& finder : one.finders) plan.finders.push_back(std::move(finder));
  return true;
}

}  // namespace annoexport
