#!/usr/bin/env python3
"""Generates src/ec/field_basis_table.{h,cpp}: the change of basis between the composite
representation of GF(2^255) (17 units of GF(2^15) = GF(2)[z]/(z^15+z+1), as polynomials in t
modulo t^17+t^3+1) and the polynomial basis GF(2)[X]/(X^255+X^52+1).

The map sends z to a root z' of z^15+z+1 and t to a root t' of t^17+t^3+1, both found in
GF(2)[X]/(X^255+X^52+1) (which contains GF(2^15) and GF(2^17) because 15 and 17 divide 255).
Bit 15*i+j of a composite element (the packed order: unit i, bit j) maps to z'^j * t'^i.

Run from the repository root:  python3 tools/gen_field_basis.py
Only the standard library is used; polynomials over GF(2) are Python ints (bit i = X^i).
"""
import os
import random
import sys

DEGREE = 255
MIDDLE = 52
MODULUS = (1 << DEGREE) | (1 << MIDDLE) | 1
ALL_ONES = (1 << DEGREE) - 1


def reduce(a):
    while a >> DEGREE:
        high = a >> DEGREE
        a = (a & ALL_ONES) ^ high ^ (high << MIDDLE)
    return a


def clmul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        b >>= 1
        a <<= 1
    return r


def mul(a, b):
    return reduce(clmul(a, b))


def power(a, e):
    r = 1
    while e:
        if e & 1:
            r = mul(r, a)
        a = mul(a, a)
        e >>= 1
    return r


def poly_gcd(a, b):
    while b:
        while a and a.bit_length() >= b.bit_length():
            a ^= b << (a.bit_length() - b.bit_length())
        a, b = b, a
    return a


def check_modulus_irreducible():
    # Rabin: X^(2^255) = X mod f, and gcd(X^(2^(255/p)) - X, f) = 1 for p in 3, 5, 17.
    powers, s = {}, 2
    for i in range(1, DEGREE + 1):
        s = mul(s, s)
        powers[i] = s
    assert powers[DEGREE] == 2, "modulus is not irreducible"
    for p in (3, 5, 17):
        assert poly_gcd(MODULUS, powers[DEGREE // p] ^ 2) == 1, "modulus is not irreducible"


def subfield_generator(subdegree, order_primes):
    """An element of order 2^subdegree - 1, found from the powers of X, X+1, ..."""
    sub_order = (1 << subdegree) - 1
    cofactor = ((1 << DEGREE) - 1) // sub_order
    for seed in range(2, 1 << 16):
        c = power(seed, cofactor)
        if all(power(c, sub_order // p) != 1 for p in order_primes):
            return c
    raise RuntimeError("no generator found")


def first_root(generator, is_root):
    """The smallest power of the generator that is a root (subfield roots are its powers)."""
    d = 1
    for _ in range((1 << 20)):
        d = mul(d, generator)
        if is_root(d):
            return d
    raise RuntimeError("no root found")


def square_n(a, n):
    for _ in range(n):
        a = mul(a, a)
    return a


def find_images():
    # z^15 + z + 1 = 0  <=>  z^16 + z^2 + z = 0 for z != 0.
    z_gen = subfield_generator(15, (7, 31, 151))
    z_image = first_root(z_gen, lambda d: square_n(d, 4) ^ mul(d, d) ^ d == 0)
    # t^17 + t^3 + 1 = 0; 2^17 - 1 is prime, so any element of the subfield but 1 generates it.
    t_gen = subfield_generator(17, (131071,))
    t_image = first_root(t_gen, lambda d: mul(square_n(d, 4), d) ^ mul(mul(d, d), d) ^ 1 == 0)
    return z_image, t_image


def composite_to_poly_columns(z_image, t_image):
    columns = []
    t_power = 1
    for unit in range(17):
        z_power = t_power
        for bit in range(15):
            columns.append(z_power)
            z_power = mul(z_power, z_image)
        t_power = mul(t_power, t_image)
    return columns


def apply(columns, v):
    r = 0
    for i, col in enumerate(columns):
        if (v >> i) & 1:
            r ^= col
    return r


def invert_map(columns):
    """Columns of the inverse map, by Gauss-Jordan elimination on [M | I] (row i of M: bit i
    of every column)."""
    n = len(columns)
    rows = []
    for i in range(n):
        row = 0
        for j, col in enumerate(columns):
            row |= ((col >> i) & 1) << j
        rows.append(row | (1 << (n + i)))
    for c in range(n):
        pivot = next(r for r in range(c, n) if (rows[r] >> c) & 1)
        rows[c], rows[pivot] = rows[pivot], rows[c]
        for r in range(n):
            if r != c and (rows[r] >> c) & 1:
                rows[r] ^= rows[c]
    inverse_rows = [row >> n for row in rows]  # row i: which poly bits feed composite bit i
    inverse_columns = []
    for j in range(n):
        col = 0
        for i in range(n):
            col |= ((inverse_rows[i] >> j) & 1) << i
        inverse_columns.append(col)
    return inverse_columns


# Composite arithmetic written out directly, to check the map before emitting it.
def small_mul(a, b):
    r = 0
    for i in range(15):
        if (b >> i) & 1:
            r ^= a << i
    for i in range(28, 14, -1):
        if (r >> i) & 1:
            r ^= (1 << i) | (1 << (i - 14)) | (1 << (i - 15))
    return r


def composite_mul(a, b):
    ua = [(a >> (15 * i)) & 0x7FFF for i in range(17)]
    ub = [(b >> (15 * i)) & 0x7FFF for i in range(17)]
    r = [0] * 33
    for i in range(17):
        for j in range(17):
            r[i + j] ^= small_mul(ua[i], ub[j])
    for i in range(32, 16, -1):
        r[i - 17] ^= r[i]
        r[i - 14] ^= r[i]
        r[i] = 0
    return sum(r[i] << (15 * i) for i in range(17))


def self_check(forward, backward):
    rng = random.Random(255)
    for _ in range(50):
        a, b = rng.getrandbits(255), rng.getrandbits(255)
        assert apply(backward, apply(forward, a)) == a
        assert apply(forward, composite_mul(a, b)) == mul(apply(forward, a), apply(forward, b))


def words(v):
    return ", ".join("0x%016xu" % ((v >> (64 * i)) & ((1 << 64) - 1)) for i in range(4))


def emit(forward, backward, z_image, t_image):
    header = """// Generated by tools/gen_field_basis.py; do not edit.
// Change of basis for GF(2^255) between the composite representation (17 units of GF(2^15),
// packed as bit 15*i+j = bit j of unit i) and the polynomial basis GF(2)[X]/(X^255+X^52+1).
// Entry i of each table is the image of basis bit i, as four 64-bit words, least significant
// first.
#pragma once
#include <array>
#include <cstdint>

namespace kestrel::ec {

inline constexpr int kFieldBits = 255;
inline constexpr int kFieldMiddleTerm = 52;  // the modulus is X^255 + X^52 + 1

using BasisTable = std::array<std::array<std::uint64_t, 4>, kFieldBits>;

// Composite bit 15*i+j (z^j t^i) -> its polynomial-basis image.
extern const BasisTable kCompositeToPolynomial;
// Polynomial bit X^i -> its composite image.
extern const BasisTable kPolynomialToComposite;

}  // namespace kestrel::ec
"""
    body = ["// Generated by tools/gen_field_basis.py; do not edit.",
            "// z maps to  0x%064x" % z_image,
            "// t maps to  0x%064x" % t_image,
            '#include "ec/field_basis_table.h"',
            "",
            "namespace kestrel::ec {",
            ""]
    for name, table in (("kCompositeToPolynomial", forward), ("kPolynomialToComposite", backward)):
        body.append("const BasisTable %s = {{" % name)
        for v in table:
            body.append("    {%s}," % words(v))
        body.append("}};")
        body.append("")
    body.append("}  // namespace kestrel::ec")
    os.makedirs("src/ec", exist_ok=True)
    with open("src/ec/field_basis_table.h", "w") as f:
        f.write(header)
    with open("src/ec/field_basis_table.cpp", "w") as f:
        f.write("\n".join(body) + "\n")


def main():
    check_modulus_irreducible()
    z_image, t_image = find_images()
    forward = composite_to_poly_columns(z_image, t_image)
    backward = invert_map(forward)
    self_check(forward, backward)
    emit(forward, backward, z_image, t_image)
    print("z -> 0x%064x\nt -> 0x%064x" % (z_image, t_image), file=sys.stderr)


if __name__ == "__main__":
    main()
