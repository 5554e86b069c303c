#pragma once
// One part of a sail file read as the sail object reads it: false when its
// owner refuses the payload (the sail object reports it and goes on).
#include "geometry/text/TextTools.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"

#include <functional>

inline bool readSailPart(const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const ErreurBlocSkeleton&) {
  } catch (const ErreurBlocFourreau&) {
  } catch (const ErreurInfoPanneau&) {
  } catch (const ErreurGroupesLaize&) {
  } catch (const ErreurConversion&) {
  } catch (const essai_blocs::ErreurPartieEssai&) {
  }
  return false;
}
