#!/usr/bin/perl
# Prints a league list (TOP-IBBS.DAT) as the game shows it: place, player, board and
# score of the ten places, then the all-time high score. The records are read through
# `qrb-view --json` when a viewer is given, else straight from the file (its texts
# in code page 437). The table is printed in UTF-8.
# Usage: league-table.pl TOP-IBBS.DAT [QRB_VIEW]
use strict;
use warnings;
use Encode qw(decode);

my ($file, $viewer) = @ARGV;
defined $file or die "usage: $0 TOP-IBBS.DAT [QRB_VIEW]\n";
my @records;

if (defined $viewer && -x $viewer) {
  open(my $json, '-|:utf8', $viewer, '--json', $file) or die "cannot run $viewer\n";
  my %unescape = ('"' => '"', '\\' => '\\', '/' => '/', b => "\b", f => "\f", n => "\n", r => "\r", t => "\t");
  my $string = sub {
    my $s = shift;
    $s =~ s/\\u([0-9a-fA-F]{4})/chr(hex $1)/ge;
    $s =~ s/\\(["\\\/bfnrt])/$unescape{$1}/g;
    return $s;
  };
  my $current;
  while (my $line = <$json>) {
    if ($line =~ /^\s*"record":\s*(\d+)/) {
      $current = { record => $1 };
      push @records, $current;
    } elsif ($current && $line =~ /^\s*"(leadText|bbsName|playerName)":\s*"((?:[^"\\]|\\.)*)"/) {
      $current->{$1} = $string->($2);
    } elsif ($current && $line =~ /^\s*"score":\s*(-?\d+)/) {
      $current->{score} = $1;
    }
  }
  close($json) or die "$viewer cannot show $file\n";
} else {
  open(my $h, '<:raw', $file) or die "cannot read $file: $!\n";
  local $/;
  my $bytes = <$h> // '';
  my $trim = sub { my $s = shift; $s =~ s/ +$//; decode('cp437', $s) };
  for (my $at = 0; $at + 74 <= length $bytes; $at += 74) {
    my $r = substr($bytes, $at, 74);
    push @records, { bbsName => $trim->(substr($r, 10, 25)), playerName => $trim->(substr($r, 35, 35)),
      score => unpack('l<', substr($r, 70, 4)) };
  }
}
binmode(STDOUT, ':utf8');
@records == 11 or die "$file holds " . scalar(@records) . " records, not the 11 of a league list\n";

my @rows = map {
  my $r = $records[$_];
  [ $_ + 1, $r->{score} > 0 ? ($r->{playerName}, $r->{bbsName}, $r->{score}) : ('(empty)', '', '') ]
} 0 .. 9;
my ($wp, $wb) = (6, 5);
for (@rows) {
  $wp = length $_->[1] if length $_->[1] > $wp;
  $wb = length $_->[2] if length $_->[2] > $wb;
}
printf "  %5s  %-*s  %-*s  %11s\n", 'Place', $wp, 'Player', $wb, 'Board', 'Score';
printf "  %5s  %-*s  %-*s  %11s\n", '-----', $wp, '-' x $wp, $wb, '-' x $wb, '-' x 11;
printf "  %5d  %-*s  %-*s  %11s\n", $_->[0], $wp, $_->[1], $wb, $_->[2], $_->[3] for @rows;
my $high = $records[10];
printf "  All-time high score: %s of %s, %d\n", $high->{playerName}, $high->{bbsName}, $high->{score};
