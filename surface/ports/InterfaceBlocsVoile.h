#pragma once
// The parts of a sail that folders above this one keep in blocks of the
// sail file (cutting plans, fabric groups, sail properties), as the sail file
// container sees them. Each such part derives from t_partieVoile and writes
// its own payload; the sail object implements t_interfaceBlocsVoile to make
// and read them. Tests use fakes.

#include "geometry/vectors/Kv_decla.h"

#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>

class t_interfaceVoile;

class t_partieVoile {
 public:
  virtual ~t_partieVoile() = default;
  // Writes the payload of its block for the tag p_version at the stream's
  // position and leaves the stream after it.
  virtual void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const = 0;
};

// Makes the parts, new or read. Readers get a stream that holds the block's
// payload and nothing after it; they report damaged data by throwing.
class t_interfaceBlocsVoile {
 public:
  virtual ~t_interfaceBlocsVoile() = default;

  // Cutting plans of the kind p_type (0, 1, 2, 3 or 7), owned by the sail
  // p_parent.
  virtual std::unique_ptr<t_partieVoile> creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) = 0;
  virtual std::unique_ptr<t_partieVoile> LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type,
                                                         std::istream& p_stream, const t_chaine8& p_version) = 0;
  // The list of fabric groups.
  virtual std::unique_ptr<t_partieVoile> creerListeGroupTissu() = 0;
  virtual std::unique_ptr<t_partieVoile> LoadListeGroupTissu(std::istream& p_stream,
                                                             const t_chaine8& p_version) = 0;
  // The sail properties, with their defaults when new.
  virtual std::unique_ptr<t_partieVoile> creerProprietesVoile() = 0;
  virtual std::unique_ptr<t_partieVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8& p_version) = 0;
};

// The part as the class its maker gave it (null stays null). Throws
// std::logic_error when it is of another class: the maker and its caller
// disagree.
template <class T>
std::unique_ptr<T> partieVoileEn(std::unique_ptr<t_partieVoile> p_partie) {
  if (!p_partie) return nullptr;
  T* const partie = dynamic_cast<T*>(p_partie.get());
  if (partie == nullptr) {
    throw std::logic_error(std::string("A sail part is not a ") + typeid(T).name());
  }
  p_partie.release();
  return std::unique_ptr<T>(partie);
}
