#!/usr/bin/perl
# Stands in for the door game Quorba Slots on a demo board: writes the game's local
# score list QUORBA.IBT (74-byte records: lead text 10, BBS name 25, player 35,
# 32-bit score) and sets the news flag QUORBA.PLK, as the game does after play.
# The names are given in UTF-8 and written, as the game writes them, in code page 437.
# Usage: stand-in-game.pl GAME_DIR "Player Name=score" ...
use strict;
use warnings;
use Encode qw(decode encode);

my $dir = shift @ARGV;
defined $dir && @ARGV or die "usage: $0 GAME_DIR \"Player=score\" ...\n";
-d $dir or die "no game folder $dir\n";
my $text = sub { my ($s, $w) = @_; substr($s . (' ' x $w), 0, $w) };
my $list = '';
for (@ARGV) {
  my ($name, $score) = /^(.+)=(-?\d+)$/ or die "bad score '$_' (want Player=score)\n";
  my $check = Encode::FB_CROAK | Encode::LEAVE_SRC;
  my $player = eval { encode('cp437', decode('UTF-8', $name, $check), $check) };
  defined $player or die "the name '$name' cannot be written in code page 437\n";
  $score >= -2147483648 && $score <= 2147483647 or die "score $score out of range\n";
  # The lead text is the game's own; here a spin count that differs from player to player.
  my $lead = sprintf('SPINS%05d', (abs($score) * 7 + length($player)) % 100000);
  $list .= $lead . $text->('', 25) . $text->($player, 35) . pack('l<', $score);
}
for ([ 'QUORBA.IBT', $list ], [ 'QUORBA.PLK', 'QUORBA.PLK' ]) {
  my ($name, $bytes) = @$_;
  open(my $out, '>:raw', "$dir/$name") or die "cannot write $dir/$name: $!\n";
  print $out $bytes;
  close($out) or die "cannot write $dir/$name: $!\n";
}
