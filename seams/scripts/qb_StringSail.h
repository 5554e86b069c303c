#pragma once
// String-sail scripts, as far as the zone tree needs them now: the owning
// list a zone keeps. The scripts' content, record and passes come with the
// string-sail issue.

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class t_ScriptStringSail {
 public:
  virtual ~t_ScriptStringSail() = default;
  virtual std::unique_ptr<t_ScriptStringSail> copie() const { return std::make_unique<t_ScriptStringSail>(*this); }
};

class t_liste_ScriptStringSail {
 public:
  t_liste_ScriptStringSail() = default;
  // copie: a copy of every script, in order.
  t_liste_ScriptStringSail(const t_liste_ScriptStringSail& p_source) {
    for (const auto& s : p_source.f_scripts) f_scripts.push_back(s->copie());
  }
  t_liste_ScriptStringSail& operator=(const t_liste_ScriptStringSail&) = delete;
  t_liste_ScriptStringSail(t_liste_ScriptStringSail&&) noexcept = default;
  t_liste_ScriptStringSail& operator=(t_liste_ScriptStringSail&&) noexcept = default;

  int Count() const { return static_cast<int>(f_scripts.size()); }
  t_ScriptStringSail& GetScript(int p_index) const {
    if (p_index < 0 || p_index >= Count()) throw std::out_of_range("String-sail script index outside the list");
    return *f_scripts[static_cast<std::size_t>(p_index)];
  }
  void ajouter(std::unique_ptr<t_ScriptStringSail> p_script) { f_scripts.push_back(std::move(p_script)); }
  void vider() {
    while (!f_scripts.empty()) f_scripts.pop_back();
  }

 private:
  std::vector<std::unique_ptr<t_ScriptStringSail>> f_scripts;
};
