/*
 * Puts one difference between two lines into words, chosen by its kind. Some kinds have fixed
 * words, one fills in both sides' counts, and others set the differing characters into a
 * translated phrase or return them alone. Only the phrase is translated; the characters appear as
 * the comparison gave them.
 */
#include "words/near_miss_text.h"

#include <QCoreApplication>

QString DescribeDifference(const quillfen::Difference& difference) {
    using Kind = quillfen::Difference::Kind;
    // Converted from UTF-8 once, ahead of the switch, because many cases and the final return use
    // it.
    QString characters = QString::fromStdString(difference.characters);
    switch (difference.kind) {
        case Kind::kRightBlanks:
            return QCoreApplication::translate("NearMisses", "오른쪽 줄 앞뒤의 공백");
        case Kind::kDecomposedHangul:
            return QCoreApplication::translate("NearMisses", "NFD (자모를 풀어 쓴 한글)");
        case Kind::kSpaceCount:
            // The left count fills %1 and the right one %2, so 1 and 2 give "공백 1칸 / 2칸"; a
            // translation has to keep the numbers' meaning if it moves them.
            return QCoreApplication::translate("NearMisses", "공백 %1칸 / %2칸")
                .arg(difference.left_count)
                .arg(difference.right_count);
        case Kind::kSpaceAtStart:
            return QCoreApplication::translate("NearMisses", "앞에 %1").arg(characters);
        case Kind::kSpaceAtEnd:
            return QCoreApplication::translate("NearMisses", "끝에 %1").arg(characters);
        case Kind::kSpaceBetween:
            return QCoreApplication::translate("NearMisses", "공백 %1").arg(characters);
        case Kind::kInvisible:
            return QCoreApplication::translate("NearMisses", "보이지 않는 문자 %1").arg(characters);
        // This kind and the next name the side that holds the extra characters, so their words
        // must not be swapped.
        case Kind::kMoreOnTheLeft:
            return QCoreApplication::translate("NearMisses", "왼쪽 끝에 %1").arg(characters);
        case Kind::kMoreOnTheRight:
            return QCoreApplication::translate("NearMisses", "오른쪽 끝에 %1").arg(characters);
        case Kind::kLetterCase:
            return QCoreApplication::translate("NearMisses", "대소문자");
        case Kind::kFullWidth:
            return QCoreApplication::translate("NearMisses", "전각 문자 %1").arg(characters);
        case Kind::kCompatibility:
            return QCoreApplication::translate("NearMisses", "호환 문자 %1").arg(characters);
        case Kind::kSpaceKind:
        case Kind::kDash:
        case Kind::kQuote:
        case Kind::kOther:
            // The two characters' names say it in every language.
            return characters;
    }
    // A kind without a case above still yields its characters. With no default in the switch, a
    // compiler can point out a kind that was added but not worded.
    return characters;
}
