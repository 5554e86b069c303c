#pragma once
// The bytes a sail file container works on: read and written at any
// position, and cut short when a block is taken out of the middle (which a
// standard stream cannot do by itself).
//
// t_fluxKVMemoire holds the bytes in memory (the file-name wrapper and the
// tests use it); t_fluxKVIostream works on a caller's seekable iostream and
// cuts it with the caller's function (a file: its size set by path; a string
// stream: its string shortened). Failures of the underlying stream throw
// std::ios_base::failure.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class t_fluxKV {
 public:
  virtual ~t_fluxKV() = default;

  virtual std::int64_t taille() = 0;
  // Up to p_n bytes from p_position: fewer at the end, none past it.
  virtual std::string lire(std::int64_t p_position, std::int64_t p_n) = 0;
  // Writes at p_position, which is at most the size (no hole); the bytes
  // grow when the write runs past their end.
  virtual void ecrire(std::int64_t p_position, std::string_view p_octets) = 0;
  // Keeps the first p_taille bytes (at most the size).
  virtual void tronquer(std::int64_t p_taille) = 0;
};

class t_fluxKVMemoire final : public t_fluxKV {
 public:
  t_fluxKVMemoire() = default;
  explicit t_fluxKVMemoire(std::string p_octets) : f_octets(std::move(p_octets)) {}

  const std::string& octets() const { return f_octets; }

  std::int64_t taille() override { return static_cast<std::int64_t>(f_octets.size()); }
  std::string lire(std::int64_t p_position, std::int64_t p_n) override;
  void ecrire(std::int64_t p_position, std::string_view p_octets) override;
  void tronquer(std::int64_t p_taille) override;

 private:
  std::string f_octets;
};

// Not owned: the stream outlives this view of it. Every operation seeks
// first, so the stream's own positions mean nothing between calls.
class t_fluxKVIostream final : public t_fluxKV {
 public:
  // p_tronquer(n) must leave the stream's first n bytes and nothing after
  // them; the stream is flushed before it is called.
  t_fluxKVIostream(std::iostream& p_stream, std::function<void(std::int64_t)> p_tronquer);
  // A string stream, shortened through its string.
  explicit t_fluxKVIostream(std::stringstream& p_stream);

  std::int64_t taille() override;
  std::string lire(std::int64_t p_position, std::int64_t p_n) override;
  void ecrire(std::int64_t p_position, std::string_view p_octets) override;
  void tronquer(std::int64_t p_taille) override;

 private:
  std::iostream& f_stream;
  std::function<void(std::int64_t)> f_tronquer;
};
