// The export library as an outside program uses it: the installed header
// and library, a session on a document in memory, a redacting search and
// a render into a string.
#include <anno/export.h>

#include <cstdio>
#include <string>

int main() {
  anno::Diagnostic why;
  auto session = anno::Session::openBytes("Write to ana@example.org today.\n", "note.txt",
                                          anno::OpenOptions{}, why);
  if (!session) {
    std::printf("export_session: %s\n", why.text().c_str());
    return 1;
  }
  anno::SearchOptions search;
  search.searches = {{anno::SearchOptions::Kind::Detect, "email"}};
  anno::RenderOptions render;
  std::string out;
  if (!session->search(search).ok || !session->renderToString(render, out).ok ||
      out.find("ana@example.org") != std::string::npos ||
      out.find("Write to") == std::string::npos) {
    std::printf("export_session: the render is wrong:\n%s", out.c_str());
    return 1;
  }
  std::printf("export_session: ok\n");
  return 0;
}
