// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/question_ladder.h"

namespace zuh {
namespace {

using console::cp866;
using console::ItemEnd;

// What a wrong answer says once a guaranteed sum is reached. The three
// messages of 1000 roubles differ in their blanks, and each is shown as
// written.
constexpr auto kKept1000AtStep6 = cp866("Ваш  выигрыш -  1000 рублей!");
// The middle of three spacings: two blanks before the sum and two after it, 29 characters in all,
// where the step 6 message and kKept1000 have 28 each. Merging the three into one constant would
// change what the player sees at step 6 or 7.
constexpr auto kKept1000AtStep7 = cp866("Ваш  выигрыш -  1000  рублей!");
// Steps 8, 9 and 10 share this one. A wrong answer at step 10 still names 1000 roubles although
// step 9 has already been won for 16000, because 32000 is kept only after step 10 itself is won.
constexpr auto kKept1000 = cp866("Ваш  выигрыш - 1000  рублей!");
// Steps 11 to 15 share this one, from the step after the 32000 question up to the million.
constexpr auto kKept32000 = cp866("Ваш  выигрыш - 32000  рублей!");
// The English messages repeat the blanks of their Russian counterparts: two then one here, two
// then two for step 7, one then two for the shared message. The check at the end only asks whether
// a step has a message, not which one, so the pairing and the blanks have to be kept by hand.
constexpr auto kKept1000AtStep6English = cp866("Your  prize -  1000 roubles!");
constexpr auto kKept1000AtStep7English = cp866("Your  prize -  1000  roubles!");
constexpr auto kKept1000English = cp866("Your  prize - 1000  roubles!");
constexpr auto kKept32000English = cp866("Your  prize - 32000  roubles!");

// Step 1: who made the game. Every option is right, so it cannot be lost. The first
// item wraps its last three blanks onto row 2, where the second item covers them.
constexpr auto kHost1_1 =
    cp866("Итак, вы  сидите  в  кресле  игрока, а  перед  вами  до  боли  знакомое  лицо...   ");
// This item has 151 characters. Placed at row 2, column 1 of an 80-column screen, it fills row 2
// and the first 71 columns of row 3, so it also overwrites the three blanks that the first item of
// 83 characters pushed past column 80.
constexpr auto kHost1_2 = cp866(
    "Пробил  ваш  звездный  час! Сегодня  у  вас  есть  шанс  выиграть  кучу  денег. Первый  вопрос  будет  "
    "простой: что  есть  истина? Шутка. Итак, вопрос:");
// The order of the array is the order of the items. This step, in both languages, is the only one
// that gives an item a position of its own; the items of the other steps leave it empty.
constexpr HostText kHost1[] = {
    {kHost1_1, ItemEnd::NewLine, std::nullopt},
    {kHost1_2, ItemEnd::NewLine, TextPosition{2, 1}},
};
constexpr auto kQuestion1 = cp866("Кто  автор  этой  игры?");
// The letter is part of the option's text, while correctKeys names the right letter separately.
// Moving an option to another slot therefore means changing its letter here and, if it is the
// right one, the key in the step as well.
constexpr auto kOption1a = cp866("a - Тимур  Пирожков  и  Гурий  Бубликов");
constexpr auto kOption1b = cp866("b - Гурий  Бубликов  и  Тимур  Пирожков");
constexpr auto kOption1c = cp866("c - Пушистый  холодильник  ZUH");
constexpr auto kOption1d = cp866("d - ТП&ГБ");
// Designated initializers must follow the order in which the members are declared, so the fields
// cannot be rearranged here. correctKeys can hold several letters: \"abcd\" lists every option of
// this step, while the later steps list one letter each. There is no wrongMessage, since no
// guaranteed sum has been reached yet.
constexpr QuestionStep kStep1{
    .hostTexts = kHost1,
    .question = kQuestion1,
    .options = {kOption1a, kOption1b, kOption1c, kOption1d},
    .correctKeys = "abcd",
    .prize = 100,
    .wrongMessage = std::nullopt,
};
// The words take 70 characters and 13 blanks bring the item to 83, the length of the Russian. The
// literal is cut after 80 characters, where the screen row ends, so the second piece shows exactly
// what wraps onto row 2.
constexpr auto kHost1_1English = cp866(
    "So, you sit in the player's chair, facing a painfully familiar face...          "
    "   ");
// The first piece is 80 characters and the second 71, which gives the same 151 as the Russian and
// so ends in the same column of row 3.
constexpr auto kHost1_2English = cp866(
    "Your hour has struck! Today you have a chance to win a pile of money. The first "
    "question will be simple: what is truth? Just kidding. So, the question:");
// The position is written out a second time rather than taken from kHost1. If one of the two is
// moved, the check at the end stops the build until the other follows.
constexpr HostText kHost1English[] = {
    {kHost1_1English, ItemEnd::NewLine, std::nullopt},
    {kHost1_2English, ItemEnd::NewLine, TextPosition{2, 1}},
};
constexpr auto kQuestion1English = cp866("Who made this game?");
constexpr auto kOption1aEnglish = cp866("a - Timur Pirozhkov and Guriy Bublikov");
constexpr auto kOption1bEnglish = cp866("b - Guriy Bublikov and Timur Pirozhkov");
constexpr auto kOption1cEnglish = cp866("c - Fluffy  Refrigerator  ZUH");
constexpr auto kOption1dEnglish = cp866("d - TP&GB");
// The keys and the prize are read from the Russian step, so a change there reaches the English
// game without a second edit. The texts are separate constants, and the right option must stay
// under the same letter in both languages.
constexpr QuestionStep kStep1English{
    .hostTexts = kHost1English,
    .question = kQuestion1English,
    .options = {kOption1aEnglish, kOption1bEnglish, kOption1cEnglish, kOption1dEnglish},
    .correctKeys = kStep1.correctKeys,
    .prize = kStep1.prize,
    .wrongMessage = std::nullopt,
};

// Step 2: a fairy tale.
constexpr auto kHost2_1 = cp866(
    "Да, непросто  вам  дался  первый  ответ. Второй, я  уверен, вам  не  дастся  вообще. Поэтому  я  "
    "предлагаю");
// This item ends in a blank and the next one begins with one. Both belong to the texts and both
// count towards their lengths, here 106, so trimming either would break the match with the
// English.
constexpr auto kHost2_2 = cp866(
    "для  начала  выпить  минеральной  воды  ZUH. Всем  известно, что  вода  ZUH  сделана  из  самых  "
    "отборных ");
constexpr auto kHost2_3 = cp866(" минералов. Качество - это  залог  успеха!!! Второй  вопрос:");
// How an item ends is stored with the item, not derived from its place in the list. Here two items
// are joined and the last ends its line; the English array has to repeat this sequence exactly.
constexpr HostText kHost2[] = {
    {kHost2_1, ItemEnd::Join, std::nullopt},
    {kHost2_2, ItemEnd::Join, std::nullopt},
    {kHost2_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion2 = cp866("Кем  был  Иванушка  из  сказки  про  него  и  Aленушку?");
constexpr auto kOption2a = cp866("a - Орленочком");
constexpr auto kOption2b = cp866("b - Хомячком");
constexpr auto kOption2c = cp866("c - Козленочком");
constexpr auto kOption2d = cp866("d - Хамелеончиком");
// From this step on a single letter is right. The prizes are written out for each step because the
// lower ones follow no formula: 100, 200, 300, 500, 1000.
constexpr QuestionStep kStep2{
    .hostTexts = kHost2,
    .question = kQuestion2,
    .options = {kOption2a, kOption2b, kOption2c, kOption2d},
    .correctKeys = "c",
    .prize = 200,
    .wrongMessage = std::nullopt,
};
// The first piece is stretched with doubled blanks to exactly 80 characters, one full row, so that
// \"come\" starts the next row without a word being split. The remaining 26 bring the item to 106,
// as in Russian. Most long English host items are built in this way, so changing a word means
// counting the row again.
constexpr auto kHost2_1English = cp866(
    "Well,  the first answer did not come easy to  you. The second, I am sure, won't "
    "come at all. That is why I");
constexpr auto kHost2_2English = cp866(
    "suggest we start with a glass of ZUH mineral water. Everyone knows ZUH water is "
    "made  of  the  choicest   ");
// Sixty characters, as in Russian, reached by the choice of words alone. The leading blank has to
// stay, because the Russian item starts with one.
constexpr auto kHost2_3English = cp866(" minerals. Quality is the key to success!!! Second question:");
constexpr HostText kHost2English[] = {
    {kHost2_1English, ItemEnd::Join, std::nullopt},
    {kHost2_2English, ItemEnd::Join, std::nullopt},
    {kHost2_3English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion2English = cp866("What was Ivanushka in the tale of him and Alyonushka?");
// Options are not compared between the languages, neither by length nor by wording. A translation
// may differ freely as long as the right answer keeps its slot and its letter, which is c here.
constexpr auto kOption2aEnglish = cp866("a - An eaglet");
constexpr auto kOption2bEnglish = cp866("b - A hamster");
constexpr auto kOption2cEnglish = cp866("c - A little goat");
constexpr auto kOption2dEnglish = cp866("d - A chameleon");
constexpr QuestionStep kStep2English{
    .hostTexts = kHost2English,
    .question = kQuestion2English,
    .options = {kOption2aEnglish, kOption2bEnglish, kOption2cEnglish, kOption2dEnglish},
    .correctKeys = kStep2.correctKeys,
    .prize = kStep2.prize,
    .wrongMessage = std::nullopt,
};

// Step 3: a portrait of oneself.
constexpr auto kHost3_1 = cp866(
    "Я  гляжу, у  вас  уже  трясутся  руки. То  ли  еще  будет!!! A  пока  не  желаете  ли  вы  выпить  "
    "немножко");
constexpr auto kHost3_2 = cp866(
    "минерального  коньяка  ZUH? Коньяк  ZUH  сделан  из  минералов  и  коньяка! Сам  пью  его  "
    "ежедневно!!!");
// The blank in front is matched against the English item, which must begin with one too. Both are
// 26 characters long.
constexpr auto kHost3_3 = cp866(" Итак, слушайте  ВОПРОС!!!");
constexpr HostText kHost3[] = {
    {kHost3_1, ItemEnd::Join, std::nullopt},
    {kHost3_2, ItemEnd::Join, std::nullopt},
    {kHost3_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion3 = cp866("Как  называется  портрет, написанный  с  самого  себя?");
constexpr auto kOption3a = cp866("a - Aеркальник");
constexpr auto kOption3b = cp866("b - Aвтопортрет");
constexpr auto kOption3c = cp866("c - Самописка");
constexpr auto kOption3d = cp866("d - Самопал");
constexpr QuestionStep kStep3{
    .hostTexts = kHost3,
    .question = kQuestion3,
    .options = {kOption3a, kOption3b, kOption3c, kOption3d},
    .correctKeys = "b",
    .prize = 300,
    .wrongMessage = std::nullopt,
};
// The Russian item ends in a letter, the English in four blanks that fill it up to 107 characters.
// The check allows this direction: extra blanks at the end are accepted where the Russian has
// none, but a final blank of the Russian must not be lost.
constexpr auto kHost3_1English = cp866(
    "I  see your hands are shaking already. Worse is yet to come!!! Meanwhile, would "
    "you  care  for  a  drop    ");
constexpr auto kHost3_2English = cp866(
    "of  ZUH mineral cognac? ZUH cognac  is made of minerals and  cognac! I drink it "
    "daily, for my health!!!");
constexpr auto kHost3_3English = cp866(" Now, hear the QUESTION!!!");
constexpr HostText kHost3English[] = {
    {kHost3_1English, ItemEnd::Join, std::nullopt},
    {kHost3_2English, ItemEnd::Join, std::nullopt},
    {kHost3_3English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion3English = cp866("What is a portrait painted of oneself called?");
constexpr auto kOption3aEnglish = cp866("a - A mirrorling");
constexpr auto kOption3bEnglish = cp866("b - A self-portrait");
constexpr auto kOption3cEnglish = cp866("c - An autograph");
constexpr auto kOption3dEnglish = cp866("d - A homebrew");
constexpr QuestionStep kStep3English{
    .hostTexts = kHost3English,
    .question = kQuestion3English,
    .options = {kOption3aEnglish, kOption3bEnglish, kOption3cEnglish, kOption3dEnglish},
    .correctKeys = kStep3.correctKeys,
    .prize = kStep3.prize,
    .wrongMessage = std::nullopt,
};

// Step 4: the poet's name and patronymic.
constexpr auto kHost4_1 = cp866(
    "Дойти  до  четвертого  вопроса - это  злостное  нарушение  закона! Чтобы  вы  его  не  нарушали  "
    "впредь, ");
constexpr auto kHost4_2 = cp866(
    "мы  дарим  вам  подарочное  издание  Конституции  Российской  Федерации  от  ПХ  ZUH! Читайте  перед  "
    "сном!");
// The last item is joined here, while in steps 1 to 3 it ends its line. The difference is part of
// the data, and making the steps uniform would change how the commentary ends on the screen.
constexpr HostText kHost4[] = {
    {kHost4_1, ItemEnd::Join, std::nullopt},
    {kHost4_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion4 = cp866("Каково  имя-отчество  Лермонтова?");
constexpr auto kOption4a = cp866("a - Михаил  Юрьевич");
constexpr auto kOption4b = cp866("b - Михаил  Тимурович");
constexpr auto kOption4c = cp866("c - Миша  Ломоносович");
constexpr auto kOption4d = cp866("d - Изяслав  Aбрамович");
constexpr QuestionStep kStep4{
    .hostTexts = kHost4,
    .question = kQuestion4,
    .options = {kOption4a, kOption4b, kOption4c, kOption4d},
    .correctKeys = "a",
    .prize = 500,
    .wrongMessage = std::nullopt,
};
// The second piece has 17 characters of words and 8 blanks, so the item reaches 80 + 25 = 105, the
// length of the Russian. The Russian ends in one blank, so at least one of the eight is required
// in any case.
constexpr auto kHost4_1English = cp866(
    "Reaching the fourth question is a gross violation of the law! So that you never "
    "break  it  again,        ");
constexpr auto kHost4_2English = cp866(
    "we  present you with a gift copy of  the Constitution of the Russian Federation "
    "from  FR ZUH!  Read in bed!");
constexpr HostText kHost4English[] = {
    {kHost4_1English, ItemEnd::Join, std::nullopt},
    {kHost4_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion4English = cp866("Lermontov's name and patronymic?");
constexpr auto kOption4aEnglish = cp866("a - Mikhail  Yuryevich");
constexpr auto kOption4bEnglish = cp866("b - Mikhail  Timurovich");
constexpr auto kOption4cEnglish = cp866("c - Misha  Lomonosovich");
constexpr auto kOption4dEnglish = cp866("d - Izyaslav  Abramovich");
constexpr QuestionStep kStep4English{
    .hostTexts = kHost4English,
    .question = kQuestion4English,
    .options = {kOption4aEnglish, kOption4bEnglish, kOption4cEnglish, kOption4dEnglish},
    .correctKeys = kStep4.correctKeys,
    .prize = kStep4.prize,
    .wrongMessage = std::nullopt,
};

// Step 5: a song. Its prize is the first sum a later wrong answer keeps.
constexpr auto kHost5_1 = cp866(
    "Что  это  вы  так  сияете  от  счастья, как  медный  таз? A  имя-отчество  Лермонтова  все  и  без  вас "
    " знали:");
// The host gives away the answer to step 4 in the first words of this item. If that question is
// replaced or the steps are reordered, this text and its English twin must change with it.
constexpr auto kHost5_2 = cp866(
    "Михаил  Юрьевич! Эх, молодежь, молодежь... A  ведь  сейчас  может  решиться  судьба  вашей  первой  "
    "несгораемой  суммы!!!");
constexpr HostText kHost5[] = {
    {kHost5_1, ItemEnd::Join, std::nullopt},
    {kHost5_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion5 = cp866("Кто  исполняет  песню  БЕТОНОМЕШAЛКA?");
constexpr auto kOption5a = cp866("a - Серп и молот");
constexpr auto kOption5b = cp866("b - Молоток");
constexpr auto kOption5c = cp866("c - Кувалда");
constexpr auto kOption5d = cp866("d - Топор");
// Winning this step is what secures the 1000 roubles, so a wrong answer to it has nothing to keep
// yet and wrongMessage stays empty. The first message appears in step 6.
constexpr QuestionStep kStep5{
    .hostTexts = kHost5,
    .question = kQuestion5,
    .options = {kOption5a, kOption5b, kOption5c, kOption5d},
    .correctKeys = "c",
    .prize = 1000,
    .wrongMessage = std::nullopt,
};
// \"name  without  you:\" needs only 19 characters, so 12 blanks follow to fill the item up to
// 111. Removing them as stray blanks would stop the build.
constexpr auto kHost5_1English = cp866(
    "Why  are you beaming with happiness like a new penny? Everyone knew Lermontov's "
    "name  without  you:            ");
constexpr auto kHost5_2English = cp866(
    "Mikhail  Yuryevich! Oh,  youth, youth... And  now the  fate of your  very first "
    "guaranteed  sum  may  be  decided!!!     ");
constexpr HostText kHost5English[] = {
    {kHost5_1English, ItemEnd::Join, std::nullopt},
    {kHost5_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion5English = cp866("Who sings the song CONCRETE MIXER?");
constexpr auto kOption5aEnglish = cp866("a - Hammer and Sickle");
constexpr auto kOption5bEnglish = cp866("b - Hammer");
constexpr auto kOption5cEnglish = cp866("c - Sledgehammer");
constexpr auto kOption5dEnglish = cp866("d - Axe");
constexpr QuestionStep kStep5English{
    .hostTexts = kHost5English,
    .question = kQuestion5English,
    .options = {kOption5aEnglish, kOption5bEnglish, kOption5cEnglish, kOption5dEnglish},
    .correctKeys = kStep5.correctKeys,
    .prize = kStep5.prize,
    .wrongMessage = std::nullopt,
};

// Step 6: the parliament.
constexpr auto kHost6_1 = cp866(
    "Вот  ведь  какой  настырный  попался, никак  от  вас  не  избавиться! Ладно, первая  несгораемая  сумма "
    " ваша. ");
// This commentary takes it for granted that the player has just won the first guaranteed sum,
// which holds only while the step stays directly behind the one worth 1000 roubles.
constexpr auto kHost6_2 = cp866(
    " Но  не  думайте, что  в  жизни  все  легко  дается! Вот  вам  следующий  вопрос, надеюсь, на  нем  вы  "
    "и  споткнетесь!!!");
constexpr HostText kHost6[] = {
    {kHost6_1, ItemEnd::Join, std::nullopt},
    {kHost6_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion6 =
    cp866("Из  какого  числа  депутатов, согласно  Конституции, состоит  ГосДума  РФ?");
constexpr auto kOption6a = cp866("a - 400");
constexpr auto kOption6b = cp866("b - 430");
constexpr auto kOption6c = cp866("c - 450");
constexpr auto kOption6d = cp866("d - 480");
// The first step with a wrongMessage. The prize is what a right answer wins, 2000, and the message
// names what a wrong one leaves, 1000, so the two amounts in a step differ by design.
constexpr QuestionStep kStep6{
    .hostTexts = kHost6,
    .question = kQuestion6,
    .options = {kOption6a, kOption6b, kOption6c, kOption6d},
    .correctKeys = "c",
    .prize = 2000,
    .wrongMessage = kKept1000AtStep6,
};
// The Russian item ends with a blank after its full stop, so this one must as well. With it the
// item has 80 + 31 = 111 characters.
constexpr auto kHost6_1English = cp866(
    "What  a pushy one we have here, there is  no getting rid of you! All right, the "
    "first guaranteed sum is yours. ");
constexpr auto kHost6_2English = cp866(
    " But  do  not think  that  everything in  life  comes easy!  Here  is the  next "
    "question,  I  hope  you  trip  over it!!!");
constexpr HostText kHost6English[] = {
    {kHost6_1English, ItemEnd::Join, std::nullopt},
    {kHost6_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion6English =
    cp866("By the Constitution, how many deputies make up the State Duma of the RF?");
constexpr auto kOption6aEnglish = cp866("a - 400");
constexpr auto kOption6bEnglish = cp866("b - 430");
constexpr auto kOption6cEnglish = cp866("c - 450");
constexpr auto kOption6dEnglish = cp866("d - 480");
// Unlike the keys and the prize, the message is not taken from the Russian step, because it is
// text in another language. The check only makes sure that both steps have one.
constexpr QuestionStep kStep6English{
    .hostTexts = kHost6English,
    .question = kQuestion6English,
    .options = {kOption6aEnglish, kOption6bEnglish, kOption6cEnglish, kOption6dEnglish},
    .correctKeys = kStep6.correctKeys,
    .prize = kStep6.prize,
    .wrongMessage = kKept1000AtStep6English,
};

// Step 7: the kingdom of crooked mirrors.
constexpr auto kHost7_1 = cp866(
    "Вы  начинаете  меня  всерьез  беспокоить. Это  уже  просто  наглость! Или  удивительное  совпадение?! "
    "Скорее  второе, ведь");
constexpr auto kHost7_2 = cp866(
    " еще  никто  и  никогда  не  обыгрывал  ПХ  ZUH (правда, ПХ  игр  раньше  не  делал). Неужели  вы  "
    "будете  первым?");
constexpr HostText kHost7[] = {
    {kHost7_1, ItemEnd::Join, std::nullopt},
    {kHost7_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion7 = cp866("Кем  в  королевстве  кривых  зеркал  был  Нушрок?");
constexpr auto kOption7a = cp866("a - Стражником");
constexpr auto kOption7b = cp866("b - Министром");
constexpr auto kOption7c = cp866("c - Королем");
constexpr auto kOption7d = cp866("d - Палачом");
// This step has its own message, with two blanks on both sides of the sum, and no other step uses
// it.
constexpr QuestionStep kStep7{
    .hostTexts = kHost7,
    .question = kQuestion7,
    .options = {kOption7a, kOption7b, kOption7c, kOption7d},
    .correctKeys = "b",
    .prize = 4000,
    .wrongMessage = kKept1000AtStep7,
};
// The second piece carries 42 characters, doubled blanks included, for a total of 122. The Russian
// ends in a letter, so the two blanks at the end are there for the length only.
constexpr auto kHost7_1English = cp866(
    "You are starting to worry me in earnest. This is plain insolence! Or an amazing "
    "coincidence?!  The  latter,  surely,  as  ");
constexpr auto kHost7_2English = cp866(
    " nobody has ever beaten FR ZUH (true, FR never made any games before). Will you "
    "really  be  the  first  one?      ");
constexpr HostText kHost7English[] = {
    {kHost7_1English, ItemEnd::Join, std::nullopt},
    {kHost7_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion7English = cp866("Who was Nushrok in the Realm of Crooked Mirrors?");
constexpr auto kOption7aEnglish = cp866("a - A guard");
constexpr auto kOption7bEnglish = cp866("b - A minister");
constexpr auto kOption7cEnglish = cp866("c - The king");
constexpr auto kOption7dEnglish = cp866("d - The executioner");
constexpr QuestionStep kStep7English{
    .hostTexts = kHost7English,
    .question = kQuestion7English,
    .options = {kOption7aEnglish, kOption7bEnglish, kOption7cEnglish, kOption7dEnglish},
    .correctKeys = kStep7.correctKeys,
    .prize = kStep7.prize,
    .wrongMessage = kKept1000AtStep7English,
};

// Step 8: a Roman goddess.
constexpr auto kHost8_1 = cp866(
    "Поразительно! Просто  поразительно! Как  говаривал  мой  знакомый: \"Я  слишком  много  знаю...\"");
// With 86 characters this item leaves just six for a second row. That is why the English below
// ends in \"one:\" and two blanks, where the word \"question\" would not fit.
constexpr auto kHost8_2 =
    cp866(" Остановитесь, пока  не  поздно!!! Подумайте  о  своей  семье! Вот  следующий  вопрос:");
constexpr HostText kHost8[] = {
    {kHost8_1, ItemEnd::Join, std::nullopt},
    {kHost8_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion8 = cp866("Назовите  древнеримскую  богиню  домашнего  очага");
constexpr auto kOption8a = cp866("a - Юнона");
constexpr auto kOption8b = cp866("b - Цецера");
constexpr auto kOption8c = cp866("c - Веста");
constexpr auto kOption8d = cp866("d - Диана");
// From here to step 10 the steps use the shared 1000 message with one blank before the sum and two
// after it.
constexpr QuestionStep kStep8{
    .hostTexts = kHost8,
    .question = kQuestion8,
    .options = {kOption8a, kOption8b, kOption8c, kOption8d},
    .correctKeys = "c",
    .prize = 8000,
    .wrongMessage = kKept1000,
};
// An escaped quotation mark is one character on the screen, so the backslashes in the source do
// not count. The second piece is 8 characters and 7 blanks, which makes 95 together with the full
// row before it.
constexpr auto kHost8_1English = cp866(
    "Amazing!  Simply amazing! As an  acquaintance of mine used to  say: \"I know too "
    "much...\"       ");
constexpr auto kHost8_2English = cp866(
    " Stop  before  it  is too  late!!!  Think of  your  family!  Here is  the  next "
    "one:  ");
constexpr HostText kHost8English[] = {
    {kHost8_1English, ItemEnd::Join, std::nullopt},
    {kHost8_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion8English = cp866("Name the ancient Roman goddess of the hearth");
constexpr auto kOption8aEnglish = cp866("a - Juno");
constexpr auto kOption8bEnglish = cp866("b - Ceres");
constexpr auto kOption8cEnglish = cp866("c - Vesta");
constexpr auto kOption8dEnglish = cp866("d - Diana");
constexpr QuestionStep kStep8English{
    .hostTexts = kHost8English,
    .question = kQuestion8English,
    .options = {kOption8aEnglish, kOption8bEnglish, kOption8cEnglish, kOption8dEnglish},
    .correctKeys = kStep8.correctKeys,
    .prize = kStep8.prize,
    .wrongMessage = kKept1000English,
};

// Step 9: a taxidermist.
constexpr auto kHost9_1 = cp866(
    "До  миллиона  рублей  вам  осталось  всего  ничего, как  сказал  мой  сосед  по  даче, допивая  шестую  "
    "бутылку :)))");
// The number of the question is spelled out in the text, here and in the English. The same goes
// for the second, fourth and last questions, so inserting or moving a step means rewriting these
// lines too.
constexpr auto kHost9_2 = cp866(
    " Впрочем, несгораемую  сумму  у  вас  уже  никто  не  отнимет. Извините  за  грубость. Итак, внимание, "
    "девятый  вопрос:");
constexpr HostText kHost9[] = {
    {kHost9_1, ItemEnd::Join, std::nullopt},
    {kHost9_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion9 = cp866("Кто  такой  таксидермист?");
constexpr auto kOption9a = cp866("a - Врач");
constexpr auto kOption9b = cp866("b - Aаводчик  собак");
constexpr auto kOption9c = cp866("c - Чучельник");
constexpr auto kOption9d = cp866("d - Фокусник");
constexpr QuestionStep kStep9{
    .hostTexts = kHost9,
    .question = kQuestion9,
    .options = {kOption9a, kOption9b, kOption9c, kOption9d},
    .correctKeys = "c",
    .prize = 16000,
    .wrongMessage = kKept1000,
};
constexpr auto kHost9_1English = cp866(
    "Only  a drop is left between  you and a million roubles,  as my neighbour said, "
    "finishing  his  sixth  bottle  :))) ");
// The blank after the colon is the last of 119 characters. The Russian ends with the colon itself,
// so this blank serves the length and not the rule about final blanks.
constexpr auto kHost9_2English = cp866(
    " Still,  nobody  can take  your guaranteed  sum away  from you  now. Excuse  my "
    "rudeness.  Attention,  question  nine: ");
constexpr HostText kHost9English[] = {
    {kHost9_1English, ItemEnd::Join, std::nullopt},
    {kHost9_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion9English = cp866("What is a taxidermist?");
constexpr auto kOption9aEnglish = cp866("a - A doctor");
constexpr auto kOption9bEnglish = cp866("b - A dog breeder");
constexpr auto kOption9cEnglish = cp866("c - An animal stuffer");
constexpr auto kOption9dEnglish = cp866("d - A conjurer");
constexpr QuestionStep kStep9English{
    .hostTexts = kHost9English,
    .question = kQuestion9English,
    .options = {kOption9aEnglish, kOption9bEnglish, kOption9cEnglish, kOption9dEnglish},
    .correctKeys = kStep9.correctKeys,
    .prize = kStep9.prize,
    .wrongMessage = kKept1000English,
};

// Step 10: a French king. The question is too long for row 7 from column 2, so it
// starts on row 8. Its prize is the second sum a later wrong answer keeps.
constexpr auto kHost10_1 = cp866(
    "Ну  и  везет  же  вам! Просто  невероятно! Но  я  надеюсь, что  ваше  везение  скоро  закончится. ОЧЕНЬ "
    " СКОРО!");
constexpr auto kHost10_2 = cp866(
    " Еще  никто  не  выигрывал  у  ПХ  миллиона! Чем  же  мы  будем  платить? Вот  вам  следующий  вопрос:");
constexpr HostText kHost10[] = {
    {kHost10_1, ItemEnd::Join, std::nullopt},
    {kHost10_2, ItemEnd::Join, std::nullopt},
};
// At 84 characters this is longer than a whole row of 80, let alone the 79 columns left from
// column 2. It is the only question of the ladder that does not fit there; the next longest, in
// step 12, has 78.
constexpr auto kQuestion10 =
    cp866("При  каком  же, интересно, французском  короле  случилась  Варфоломеевская  ночь, а?");
constexpr auto kOption10a = cp866("a - Людовик XI");
// The blank at the end is part of the option and is repeated in the English one. Nothing checks
// this, since options are not compared.
constexpr auto kOption10b = cp866("b - Людовик XIII ");
constexpr auto kOption10c = cp866("c - Генрих IV");
constexpr auto kOption10d = cp866("d - Карл IX");
// The message still says 1000 although the prize is 32000: a wrong answer here means the second
// sum was not won. The steps after this one switch to the 32000 message.
constexpr QuestionStep kStep10{
    .hostTexts = kHost10,
    .question = kQuestion10,
    .options = {kOption10a, kOption10b, kOption10c, kOption10d},
    .correctKeys = "d",
    .prize = 32000,
    .wrongMessage = kKept1000,
};
constexpr auto kHost10_1English = cp866(
    "Boy,  are you lucky! Simply incredible!  But I do hope that  your luck runs out "
    "very  soon.  VERY,  VERY  SOON!");
constexpr auto kHost10_2English = cp866(
    " Nobody has ever won a million from FR! What are we going to pay you with? Here "
    "is  the next question:");
constexpr HostText kHost10English[] = {
    {kHost10_1English, ItemEnd::Join, std::nullopt},
    {kHost10_2English, ItemEnd::Join, std::nullopt},
};
// Cut after 80 characters like the host's items, with the blank before \"eh?\" moved to the second
// piece. It has 84 characters, as many as the Russian, but question lengths are not checked, so a
// new wording has to be measured by hand.
constexpr auto kQuestion10English = cp866(
    "Under  which French king,  I wonder, did St.  Bartholomew's Day massacre happen,"
    " eh?");
constexpr auto kOption10aEnglish = cp866("a - Louis XI");
constexpr auto kOption10bEnglish = cp866("b - Louis XIII ");
constexpr auto kOption10cEnglish = cp866("c - Henry IV");
constexpr auto kOption10dEnglish = cp866("d - Charles IX");
constexpr QuestionStep kStep10English{
    .hostTexts = kHost10English,
    .question = kQuestion10English,
    .options = {kOption10aEnglish, kOption10bEnglish, kOption10cEnglish, kOption10dEnglish},
    .correctKeys = kStep10.correctKeys,
    .prize = kStep10.prize,
    .wrongMessage = kKept1000English,
};

// Step 11: whales.
constexpr auto kHost11_1 = cp866(
    "Поздравляю  вас! Вы  прошли  вторую  несгораемую  сумму  в  32000  рублей! Это  просто  "
    "возмутительно!!");
constexpr auto kHost11_2 =
    cp866(" Но  я  глубоко  уверен, что  именно  с  этой  суммой  вы  от  нас  и  уйдете  домой.");
constexpr auto kHost11_3 = cp866(" Молитесь  же  о  пощаде!!");
// The first item ends its line and the second is joined to the third. The later items bring their
// own leading blank, which the English repeats.
constexpr HostText kHost11[] = {
    {kHost11_1, ItemEnd::NewLine, std::nullopt},
    {kHost11_2, ItemEnd::Join, std::nullopt},
    {kHost11_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion11 = cp866("Какое  из  этих  животных - кит, а  не  дельфин?");
constexpr auto kOption11a = cp866("a - Касатка");
constexpr auto kOption11b = cp866("b - Нарвал");
constexpr auto kOption11c = cp866("c - Финвал");
constexpr auto kOption11d = cp866("d - Aфалина");
// The first step whose wrong answer keeps 32000, the prize of the step before it. The host's first
// sentence names the same sum, so that prize, both messages and both commentaries have to change
// together.
constexpr QuestionStep kStep11{
    .hostTexts = kHost11,
    .question = kQuestion11,
    .options = {kOption11a, kOption11b, kOption11c, kOption11d},
    .correctKeys = "c",
    .prize = 64000,
    .wrongMessage = kKept32000,
};
constexpr auto kHost11_1English = cp866(
    "Congratulations! You have passed the second guaranteed sum of 32000 roubles! It "
    "is  simply outrageous!!");
// The first row is spread with doubled blanks so that only \"with.\" is left for the next one: 80
// + 5 = 85 characters.
constexpr auto kHost11_2English = cp866(
    " But  I am  deeply convinced  that this  is exactly  the sum  you will  go home "
    "with.");
constexpr auto kHost11_3English = cp866(" So, pray hard for mercy!!");
constexpr HostText kHost11English[] = {
    {kHost11_1English, ItemEnd::NewLine, std::nullopt},
    {kHost11_2English, ItemEnd::Join, std::nullopt},
    {kHost11_3English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion11English = cp866("Which of these is a whale and not a dolphin?");
constexpr auto kOption11aEnglish = cp866("a - Orca");
constexpr auto kOption11bEnglish = cp866("b - Narwhal");
constexpr auto kOption11cEnglish = cp866("c - Rorqual");
constexpr auto kOption11dEnglish = cp866("d - Bottlenose");
constexpr QuestionStep kStep11English{
    .hostTexts = kHost11English,
    .question = kQuestion11English,
    .options = {kOption11aEnglish, kOption11bEnglish, kOption11cEnglish, kOption11dEnglish},
    .correctKeys = kStep11.correctKeys,
    .prize = kStep11.prize,
    .wrongMessage = kKept32000English,
};

// Step 12: the colour of a horse.
constexpr auto kHost12_1 = cp866("Это  просто  КОШМAР!!!");
// The sum in the text is this step's prize, written with a blank between the thousands. It is
// plain text and does not follow a change of the prize field.
constexpr auto kHost12_2 = cp866(
    " Ваша  наглость  не  знает  никаких  границ!!! Я  даже  и  не  надеюсь, что  вы  выиграете  125 000  "
    "рублей...");
constexpr HostText kHost12[] = {
    {kHost12_1, ItemEnd::NewLine, std::nullopt},
    {kHost12_2, ItemEnd::Join, std::nullopt},
};
// Its 78 characters just fit into the 79 columns from column 2 to column 80. Two more would make
// it too long for the place the shorter questions use.
constexpr auto kQuestion12 =
    cp866("Если  конь  темно-желтый, с  черной  гривой  и  хвостом, то  какой  он  масти?");
constexpr auto kOption12a = cp866("a - Чагравый");
constexpr auto kOption12b = cp866("b - Мухортый");
constexpr auto kOption12c = cp866("c - Игреневый");
constexpr auto kOption12d = cp866("d - Саврасый");
// From 1000 to 64000 each prize doubles the one before, but here the ladder goes to 125000 and not
// to 128000, so that three more doublings reach exactly 1000000.
constexpr QuestionStep kStep12{
    .hostTexts = kHost12,
    .question = kQuestion12,
    .options = {kOption12a, kOption12b, kOption12c, kOption12d},
    .correctKeys = "d",
    .prize = 125000,
    .wrongMessage = kKept32000,
};
constexpr auto kHost12_1English = cp866("This is a NIGHTMARE!!!");
// \"125 000  roubles...\" takes 19 characters and 11 blanks follow, giving 110 as in Russian.
constexpr auto kHost12_2English = cp866(
    " Your insolence knows no bounds!!! I do not even dare to hope that you will win "
    "125 000  roubles...           ");
constexpr HostText kHost12English[] = {
    {kHost12_1English, ItemEnd::NewLine, std::nullopt},
    {kHost12_2English, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion12English =
    cp866("A dark yellow horse with a black mane and tail: what colour is its coat?");
constexpr auto kOption12aEnglish = cp866("a - Roan");
constexpr auto kOption12bEnglish = cp866("b - Mealy bay");
constexpr auto kOption12cEnglish = cp866("c - Flaxen chestnut");
constexpr auto kOption12dEnglish = cp866("d - Dun");
constexpr QuestionStep kStep12English{
    .hostTexts = kHost12English,
    .question = kQuestion12English,
    .options = {kOption12aEnglish, kOption12bEnglish, kOption12cEnglish, kOption12dEnglish},
    .correctKeys = kStep12.correctKeys,
    .prize = kStep12.prize,
    .wrongMessage = kKept32000English,
};

// Step 13: islands.
constexpr auto kHost13_1 = cp866("ОЙ-ОЙ-ОЙ!!! Я  РAСПAДAЮСЬ  НA  ЧAСТИ!!");
// A single item is still given as an array, since the commentary is a list whose length varies
// from one to three items. The comparison below then runs its loop once for this step.
constexpr HostText kHost13[] = {
    {kHost13_1, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion13 = cp866("Какой  стране  принадлежат  Шантарские  острова?");
constexpr auto kOption13a = cp866("a - Индонезия");
constexpr auto kOption13b = cp866("b - Филиппины");
constexpr auto kOption13c = cp866("c - Россия");
constexpr auto kOption13d = cp866("d - Вьетнам");
constexpr QuestionStep kStep13{
    .hostTexts = kHost13,
    .question = kQuestion13,
    .options = {kOption13a, kOption13b, kOption13c, kOption13d},
    .correctKeys = "c",
    .prize = 250000,
    .wrongMessage = kKept32000,
};
// Both versions have 38 characters; the doubled blanks stand where they were needed to reach that
// number.
constexpr auto kHost13_1English = cp866("OH-OH-OH!!!  I AM  FALLING TO PIECES!!");
constexpr HostText kHost13English[] = {
    {kHost13_1English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion13English = cp866("Which country do the Shantar Islands belong to?");
constexpr auto kOption13aEnglish = cp866("a - Indonesia");
constexpr auto kOption13bEnglish = cp866("b - Philippines");
constexpr auto kOption13cEnglish = cp866("c - Russia");
constexpr auto kOption13dEnglish = cp866("d - Vietnam");
constexpr QuestionStep kStep13English{
    .hostTexts = kHost13English,
    .question = kQuestion13English,
    .options = {kOption13aEnglish, kOption13bEnglish, kOption13cEnglish, kOption13dEnglish},
    .correctKeys = kStep13.correctKeys,
    .prize = kStep13.prize,
    .wrongMessage = kKept32000English,
};

// Step 14: a peace prize.
constexpr auto kHost14_1 =
    cp866("Дорогой  друг! До  миллиона  вам  осталось  два  шага, и  все  становится  понятно. Учтите,");
// One sentence runs through the three items of this commentary, although the first ends its line.
// They can only be edited together, and each piece has to keep its own length.
constexpr auto kHost14_2 =
    cp866(" в  ответы  заглядывать  можно  лишь  ПОСЛЕ  ИГРЫ, A  НЕ  ВО  ВРЕМЯ, иначе  пропадает  весь ");
constexpr auto kHost14_3 = cp866(
    " смысл  игры! Не  верю, что  вы  не  подсматривали! Но  уж  этого-то  ответа  вы  точно  не  знаете!!!");
constexpr HostText kHost14[] = {
    {kHost14_1, ItemEnd::NewLine, std::nullopt},
    {kHost14_2, ItemEnd::Join, std::nullopt},
    {kHost14_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion14 =
    cp866("Кто  из  этих  президентов  СШA  был  лауреатом  Нобелевской  премии  мира?");
constexpr auto kOption14a = cp866("a - Т.В. Вильсон");
constexpr auto kOption14b = cp866("b - В.Д. Рузвельт");
constexpr auto kOption14c = cp866("c - Д.Э. Картэр");
constexpr auto kOption14d = cp866("d - Д.Р. Форд");
constexpr QuestionStep kStep14{
    .hostTexts = kHost14,
    .question = kQuestion14,
    .options = {kOption14a, kOption14b, kOption14c, kOption14d},
    .correctKeys = "a",
    .prize = 500000,
    .wrongMessage = kKept32000,
};
// The Russian ends in a comma without a blank, so the blank after \"you,\" is filler: 80 + 11 = 91
// characters.
constexpr auto kHost14_1English = cp866(
    "Dear  friend! Two steps are left to  the million, and everything becomes clear. "
    "Mind  you, ");
constexpr auto kHost14_2English = cp866(
    " the  answers may be looked up only AFTER THE  GAME, NOT DURING IT, or else the "
    "whole       ");
// The leading blank stays because the Russian has one. The item before it ends in blanks as well,
// and neither replaces the other, since each text is compared on its own.
constexpr auto kHost14_3English = cp866(
    " point of the game is lost! I cannot believe you did not peek! But this one you "
    "surely  do not know!!!");
constexpr HostText kHost14English[] = {
    {kHost14_1English, ItemEnd::NewLine, std::nullopt},
    {kHost14_2English, ItemEnd::Join, std::nullopt},
    {kHost14_3English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion14English = cp866("Which of these US presidents was a Nobel Peace Prize laureate?");
constexpr auto kOption14aEnglish = cp866("a - T.W. Wilson");
constexpr auto kOption14bEnglish = cp866("b - F.D. Roosevelt");
constexpr auto kOption14cEnglish = cp866("c - J.E. Carter");
constexpr auto kOption14dEnglish = cp866("d - G.R. Ford");
constexpr QuestionStep kStep14English{
    .hostTexts = kHost14English,
    .question = kQuestion14English,
    .options = {kOption14aEnglish, kOption14bEnglish, kOption14cEnglish, kOption14dEnglish},
    .correctKeys = kStep14.correctKeys,
    .prize = kStep14.prize,
    .wrongMessage = kKept32000English,
};

// Step 15: a coat of arms, for the million.
constexpr auto kHost15_1 = cp866(
    "Приветствую  вас  на  последнем  вопросе! Бурные  аплодисменты  стихают... Спасибо  вам, спасибо!!!");
// This sentence too continues in the next item, which starts with the blank that separates the
// words. The English breaks off at the same point, after \"of a\".
constexpr auto kHost15_2 = cp866(
    " Ну  скажите, зачем  вам  этот  миллион? Отдайте-ка  его  лучше  мне, и  вам  будет  благодарно  все");
constexpr auto kHost15_3 =
    cp866(" будущее  поколение  ведущих! Ну  что  ж, отвечайте-ка  на  вопрос, негодник!");
constexpr HostText kHost15[] = {
    {kHost15_1, ItemEnd::NewLine, std::nullopt},
    {kHost15_2, ItemEnd::Join, std::nullopt},
    {kHost15_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion15 = cp866("На  гербе  какого  государства  изображена  черная  пантера?");
constexpr auto kOption15a = cp866("a - Нигер");
constexpr auto kOption15b = cp866("b - Малави");
constexpr auto kOption15c = cp866("c - Габон");
constexpr auto kOption15d = cp866("d - Кот-д'ивуар");
// The top of the ladder. A wrong answer here still falls back to 32000, because no sum between
// that and the million is kept.
constexpr QuestionStep kStep15{
    .hostTexts = kHost15,
    .question = kQuestion15,
    .options = {kOption15a, kOption15b, kOption15c, kOption15d},
    .correctKeys = "c",
    .prize = 1000000,
    .wrongMessage = kKept32000,
};
// Six characters of words and 13 blanks follow the full row, 99 in all, matching a Russian item
// that ends in exclamation marks.
constexpr auto kHost15_1English = cp866(
    "Welcome to the last question! The stormy applause dies down... Thank you, thank "
    "you!!!             ");
constexpr auto kHost15_2English = cp866(
    " Tell me, what do you need this million for? Better give it to me, and you will "
    "earn the thanks of a");
// At 77 characters this item is shorter than a row, so its text is not cut into pieces.
constexpr auto kHost15_3English =
    cp866(" whole future generation of hosts! Now then, answer the question, you rascal!");
constexpr HostText kHost15English[] = {
    {kHost15_1English, ItemEnd::NewLine, std::nullopt},
    {kHost15_2English, ItemEnd::Join, std::nullopt},
    {kHost15_3English, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion15English = cp866("Which country's coat of arms shows a black panther?");
constexpr auto kOption15aEnglish = cp866("a - Niger");
constexpr auto kOption15bEnglish = cp866("b - Malawi");
constexpr auto kOption15cEnglish = cp866("c - Gabon");
constexpr auto kOption15dEnglish = cp866("d - Ivory Coast");
constexpr QuestionStep kStep15English{
    .hostTexts = kHost15English,
    .question = kQuestion15English,
    .options = {kOption15aEnglish, kOption15bEnglish, kOption15cEnglish, kOption15dEnglish},
    .correctKeys = kStep15.correctKeys,
    .prize = kStep15.prize,
    .wrongMessage = kKept32000English,
};

// The place in this array decides which step comes when: step n is at index n - 1, and the host's
// texts and the kept sums rely on this order. The size 15 is spelled out here, in the English
// array and in both public ones, so adding a step means changing all four.
constexpr std::array<QuestionStep, 15> kRussianSteps = {
    kStep1, kStep2,  kStep3,  kStep4,  kStep5,  kStep6,  kStep7,  kStep8,
    kStep9, kStep10, kStep11, kStep12, kStep13, kStep14, kStep15,
};
// Each English step must stand at the same index as its Russian original, because the check
// compares the arrays pair by pair and knows nothing of the names.
constexpr std::array<QuestionStep, 15> kEnglishSteps = {
    kStep1English,  kStep2English,  kStep3English,  kStep4English,  kStep5English,
    kStep6English,  kStep7English,  kStep8English,  kStep9English,  kStep10English,
    kStep11English, kStep12English, kStep13English, kStep14English, kStep15English,
};

// The English plays the same game: the same keys and prizes, a message where
// the Russian has one, and host commentary of the same items, each as long as
// its Russian and printed the same way, so that every later item, and the
// question below them, lands where it does in Russian.
constexpr bool sameShape(const QuestionStep& russian, const QuestionStep& english) {
  // The item counts are compared before the loop, which runs to the Russian count and uses the
  // same index for both lists. Without this test a shorter English list would be read past its
  // end. Questions and options are left out of the comparison altogether.
  if (russian.correctKeys != english.correctKeys || russian.prize != english.prize ||
      russian.wrongMessage.has_value() != english.wrongMessage.has_value() ||
      russian.hostTexts.size() != english.hostTexts.size())
    return false;
  // The items are paired by index, so two English items in swapped order are caught only if their
  // lengths, ends, positions or outer blanks differ.
  for (std::size_t i = 0; i < russian.hostTexts.size(); ++i) {
    // References, so the items are compared in place without being copied.
    const HostText &r = russian.hostTexts[i], &e = english.hostTexts[i];
    // CP866 uses one byte for a character, so equal sizes mean equal widths on the screen. In
    // UTF-8 a Cyrillic letter takes two bytes and this comparison would say nothing about columns.
    // The test also makes sure that both positions are present or both absent, which the next one
    // relies on.
    if (r.text.size() != e.text.size() || r.end != e.end || r.position.has_value() != e.position.has_value())
      return false;
    // Testing the Russian position alone is enough, since the line above has already returned
    // false if only one of the two was set. The English position can therefore be read without a
    // test of its own.
    if (r.position && (r.position->row != e.position->row || r.position->column != e.position->column))
      return false;
    // A blank that the Russian begins or ends with stays; the English may
    // end in more, where its words end sooner.
    if ((r.text.front() == ' ') != (e.text.front() == ' ') || (r.text.back() == ' ' && e.text.back() != ' '))
      return false;
  }
  // Reached only when no item differed. The test of the outer blanks reads the first and last
  // character, so every host item needs at least one character.
  return true;
}
// Needs no arguments, because it compares the two arrays above. Both must be constexpr, or the
// call could not be evaluated while compiling.
constexpr bool sameGame() {
  // One index serves both arrays because they are declared with the same size. The first pair that
  // differs ends the search.
  for (std::size_t i = 0; i < kRussianSteps.size(); ++i)
    if (!sameShape(kRussianSteps[i], kEnglishSteps[i])) return false;
  return true;
}
// Runs the whole comparison during the build and costs nothing in the finished program. An English
// item that is one blank too short stops the compiler here. The assertion does not name the step,
// so look first at the text edited last and count its characters against the Russian.
static_assert(sameGame());

}  // namespace

// A copy of the checked array under the name used outside the unnamed namespace. A constexpr
// variable at namespace scope has internal linkage unless an earlier declaration makes it extern,
// so this definition has to agree with its declaration in type and size.
constexpr std::array<QuestionStep, 15> QuestionLadder = kRussianSteps;
// Has the same order and size as the Russian ladder, so an index into one names the same step in
// the other. Taking it from kEnglishSteps, and not from a new list, keeps it covered by the
// assertion above.
constexpr std::array<QuestionStep, 15> EnglishQuestionLadder = kEnglishSteps;

}  // namespace zuh
