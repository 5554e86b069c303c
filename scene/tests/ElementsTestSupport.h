#pragma once
// Two small element kinds for the element-base tests: one built from a
// parameter record, one that refers to other elements by name. Neither has
// geometry: their drawing and output slots do nothing.

#include "scene/elements/kv_Elements_3D.h"

#include <memory>
#include <string>
#include <vector>

namespace essai {

// The record of ElementAvecRecord: the base keys only.
class RecordSimple : public t_pElt {
 public:
  RecordSimple() = default;
  RecordSimple(const RecordSimple&) = default;
  std::unique_ptr<t_pElt> get_copy() const override { return std::make_unique<RecordSimple>(*this); }
};

template <class Derive>
using SansGeometrie = t_element3DSansGeometrie<Derive>;

// An element without a record unless given one; it owns its record.
class ElementAvecRecord : public SansGeometrie<ElementAvecRecord> {
 public:
  explicit ElementAvecRecord(std::unique_ptr<t_pElt> p_record = nullptr) : f_record(std::move(p_record)) {}
  ElementAvecRecord(const ElementAvecRecord& e)
      : t_element3DSansGeometrie(e), f_record(e.f_record ? e.f_record->get_copy() : nullptr) {}
  t_pElt* get_pElt() override { return f_record.get(); }

  // Which material slot the last reset went through: 26 or 27.
  int slotMatiere = 0;
  void SetMatiere(float a0, float a1, float a2, float a3, float d0, float d1, float d2, float d3, float s0,
                  float s1, float s2, float s3, float e0, float e1, float e2, float e3) override {
    t_element3D::SetMatiere(a0, a1, a2, a3, d0, d1, d2, d3, s0, s1, s2, s3, e0, e1, e2, e3);
    slotMatiere = 26;
  }
  void SetMatiereNonRecurse(float a0, float a1, float a2, float a3, float d0, float d1, float d2, float d3,
                            float s0, float s1, float s2, float s3, float e0, float e1, float e2,
                            float e3) override {
    t_element3D::SetMatiereNonRecurse(a0, a1, a2, a3, d0, d1, d2, d3, s0, s1, s2, s3, e0, e1, e2, e3);
    slotMatiere = 27;
  }

 private:
  std::unique_ptr<t_pElt> f_record;
};

// An element that depends on the elements named in f_refs, in that order.
class ElementAvecReferences : public SansGeometrie<ElementAvecReferences> {
 public:
  explicit ElementAvecReferences(std::vector<std::string> p_refs = {}) : f_refs(std::move(p_refs)) {}
  ElementAvecReferences(const ElementAvecReferences& e) = default;
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool) override {
    p_liste_refs.insert(p_liste_refs.end(), f_refs.begin(), f_refs.end());
  }
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override {
    f_refs.at(static_cast<std::size_t>(p_index)) = p_nouveauNom;
  }
  std::vector<std::string> f_refs;
};

// A mesh kind whose build makes the triangle (0,0,0), (1,0,0), (0,1,0) with
// one polyline through it, and counts its builds.
class MaillageTriangle : public t_3dFilaire {
 public:
  MaillageTriangle() = default;
  MaillageTriangle(const MaillageTriangle&) = default;
  std::unique_ptr<t_element3D> get_copy() const override { return std::make_unique<MaillageTriangle>(*this); }
  void CalculerMaillage() override {
    ++constructions;
    f_Noeuds.vider();
    f_Normales.vider();
    f_Mailles.vider();
    f_facettes.vider();
    Allouer_Noeud({0, 0, 0});
    Allouer_Noeud({1, 0, 0});
    Allouer_Noeud({0, 1, 0});
    faireFacette(0, 1, 2, {}, false);
    Allouer_maille({0, 1, 2});
  }
  int constructions = 0;
};

// An element that writes its name into a shared log when it is freed.
class ElementTrace : public SansGeometrie<ElementTrace> {
 public:
  ElementTrace(std::string p_nom, std::vector<std::string>* p_journal) : f_journal(p_journal) {
    set_identificateur(p_nom);
  }
  ElementTrace(const ElementTrace& e) = default;
  ~ElementTrace() override {
    if (f_journal != nullptr) f_journal->push_back(identificateur());
  }
  bool texture = false;
  bool HasTexture() override { return texture; }

 private:
  std::vector<std::string>* f_journal;
};

// A named element of the kind with a record, without one.
inline std::unique_ptr<ElementAvecRecord> nomme(const std::string& p_nom) {
  auto e = std::make_unique<ElementAvecRecord>();
  e->set_identificateur(p_nom);
  return e;
}

}  // namespace essai
