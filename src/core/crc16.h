#pragma once

#include <cstdint>
#include <span>

// CRC-16/ARC, the checksum the newer panel and controller images carry: reflected polynomial
// 0xA001, initial value 0, no final XOR. The check value of "123456789" is 0xBB3D.
uint16_t crc_16(std::span<const uint8_t> data);
