#pragma once
// The references of a placement that stands on (or only names) the support
// its record holds in f_RefSupport: the genoas, the mainsail and the chord
// geometry share them.

#include <string>
#include <vector>

template <class t_Base, class t_Record>
class t_surSupport : public t_Base {
 public:
  // The support's name (also when empty).
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool /*p_recurse*/) override {
    p_liste_refs.push_back(support());
  }
  // One empty name.
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool /*p_recurse*/) override {
    p_liste_refsInternes.emplace_back();
  }
  // Index 0 renames the support; other indexes change nothing.
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override {
    if (p_index == 0) support() = p_nouveauNom;
  }

 protected:
  t_surSupport() = default;
  t_surSupport(const t_surSupport&) = default;

 private:
  std::string& support() { return static_cast<t_Record&>(*this->f_pTri).f_RefSupport; }
};
